// Saving a project and opening the file into a new project, for programs of
// 999 and 7,999 full-width ladder lines plus END (contacts in columns 0 and
// 1, links in 2..38, a coil in 39, every tenth coil with a line comment) and
// 500 variables. The reference is QFile::copy of a file of the same size.
// Goals (bounds.txt): at 8k, save plus open <= 5 x the copy; 8k/1k <= 9.
// The same round for programs of rungs of many contacts read from the
// controller, of 2,000 and 8,000 lines: 8k/2k <= 5.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "bench/project_program.h"
#include "bench/rung_lists.h"
#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/mnemonic/ProgramAgreement.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "platform/settings.h"

namespace {

QTemporaryDir& Scratch() { return kv::bench::ProjectBenchScratch(); }

std::unique_ptr<CVRKProjectInfo> Info(const QString& path) {
  auto info = std::make_unique<CVRKProjectInfo>();
  FileMGR_ProjectCreate(info.get(), 130, 0x41);
  info->property->fileName = QStringLiteral("bench.kvp");
  info->property->pathName = path;
  return info;
}

// A project of `lines` lines plus END, made once per size.
CVRKDocEntity& Program(int lines) {
  static std::map<int, std::unique_ptr<CVRKDocEntity>> made;
  auto& slot = made[lines];
  if (slot) return *slot;
  Scratch();
  slot = std::make_unique<CVRKDocEntity>(nullptr, 1);
  CVRKDocEntity& p = *slot;
  p.BuildProject(Info(QString()));
  kv::bench::FillProjectProgram(p, lines);
  CVRKDeviceContainer& map = *p.GetDeviceContainer();
  for (int i = 0; i < 500; ++i) {
    CVRKDeviceEntity* device = map.GetDeviceEntity(QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0')), 0);
    if (device == nullptr) continue;
    device->SetVariable(QStringLiteral("VAR_%1").arg(i));
    device->SetComment(QStringLiteral("변수 %1").arg(i));
    p.AddVariableDevice(device);
  }
  kv::bench::RebuildProjectList(p);
  return p;
}

// A project whose program was read from the controller: rungs of many
// contacts, interlock chains in both forms and rungs of nested branches
// (bench/rung_lists.h) on about `lines` ladder lines, each cell numbered by
// its line as an upload numbers them; made once per size.
CVRKDocEntity& RungProgram(int lines) {
  static std::map<int, std::unique_ptr<CVRKDocEntity>> made;
  auto& slot = made[lines];
  if (slot) return *slot;
  Scratch();
  slot = std::make_unique<CVRKDocEntity>(nullptr, 4);
  CVRKDocEntity& p = *slot;
  p.BuildProject(Info(QString()));
  QString codes;
  for (const QString& line : kv::bench::ManyRungs(lines)) codes += p.GetAppCommand()->GetNmemonicCode(line);
  p.ResetProgram();
  const QStringList texts{codes};
  p.GetProgramContainer()->GetLadderCmtNMManager()->ParsingUploadData(nullptr, 1, &texts, p.GetVariableList());
  CVRKLadderCmtManager& grid = *p.GetProgramContainer()->GetDataCmt();
  for (int line = 0; line < grid.GetSize(); ++line) {
    const CVRKLadderCmtLine* cells = grid.GetCmtLine(line);
    for (int column = 0; cells != nullptr && column < cells->GetSize(); ++column) {
      if (CDiagramEntity* cell = cells->GetCell(column)) cell->SetLineNo(line);
    }
  }
  return p;
}

// One round: the save, then the file opened into a new project, which is
// destroyed again. False (the benchmark told why) when either fails.
bool SaveAndOpen(CVRKDocEntity& p, const QString& path, benchmark::State& state) {
  if (p.SaveProjectData(path) != 1) {
    state.SkipWithError("save failed");
    return false;
  }
  CVRKDocEntity opened(nullptr, 2);
  if (opened.BuildProject(Info(path)) != 1) {
    state.SkipWithError("open failed");
    return false;
  }
  // A file the program wrote itself holds one program.
  if (opened.ProgramPartsDisagreed() != 0) {
    state.SkipWithError("the saved ladder and instruction list disagree");
    return false;
  }
  return true;
}

void BM_SaveOpen(benchmark::State& state) {
  CVRKDocEntity& p = Program(static_cast<int>(state.range(0)));
  const QString path = Scratch().filePath(QStringLiteral("save_%1.kvp").arg(state.range(0)));
  // One untimed round first: a long round runs only once, and without it the
  // large program's figure would hold the process's first touch of the cell
  // memory while the small one's comes from repeated rounds.
  if (!SaveAndOpen(p, path, state)) return;
  for (auto _ : state) {
    if (!SaveAndOpen(p, path, state)) return;
  }
  state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_SaveOpen)->Arg(999)->Arg(7999)->Unit(benchmark::kMillisecond);

// The same round for a program of rungs of many contacts read from the
// controller (RungProgram), of 2,000 and 8,000 lines: the open checks every
// rung by converting it and comparing what the lists compute.
void BM_SaveOpenRungs(benchmark::State& state) {
  CVRKDocEntity& p = RungProgram(static_cast<int>(state.range(0)));
  const QString path = Scratch().filePath(QStringLiteral("rungs_%1.kvp").arg(state.range(0)));
  if (!SaveAndOpen(p, path, state)) return;
  for (auto _ : state) {
    if (!SaveAndOpen(p, path, state)) return;
  }
  state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}
// The test build runs it once under the sanitizers, on programs a tenth of
// the size.
#ifdef NDEBUG
constexpr int kRungScale = 1;
#else
constexpr int kRungScale = 10;
#endif
BENCHMARK(BM_SaveOpenRungs)->Arg(2000 / kRungScale)->Arg(8000 / kRungScale)->Unit(benchmark::kMillisecond);

// The three parts of a BM_SaveOpen round apart, in milliseconds, each the
// shortest over the rounds after the first: the save (with its flush to
// disk), the open and the closing of the opened project. They show where
// the round's time goes; no bound reads them.
void BM_SaveOpenParts(benchmark::State& state) {
  CVRKDocEntity& p = Program(static_cast<int>(state.range(0)));
  const QString path = Scratch().filePath(QStringLiteral("parts_%1.kvp").arg(state.range(0)));
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  double save = 0;
  double open = 0;
  double close = 0;
  bool first = true;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (p.SaveProjectData(path) != 1) {
      state.SkipWithError("save failed");
      return;
    }
    const Clock::time_point saved = Clock::now();
    auto opened = std::make_unique<CVRKDocEntity>(nullptr, 2);
    if (opened->BuildProject(Info(path)) != 1) {
      state.SkipWithError("open failed");
      return;
    }
    const Clock::time_point built = Clock::now();
    opened.reset();
    const Clock::time_point closed = Clock::now();
    if (first) {
      // The first round touches the cell memory for the first time.
      first = false;
      continue;
    }
    save = save == 0 ? ms(saved - start) : std::min(save, ms(saved - start));
    open = open == 0 ? ms(built - saved) : std::min(open, ms(built - saved));
    close = close == 0 ? ms(closed - built) : std::min(close, ms(closed - built));
  }
  state.counters["save_ms"] = save;
  state.counters["open_ms"] = open;
  state.counters["close_ms"] = close;
}
BENCHMARK(BM_SaveOpenParts)->Arg(7999)->Iterations(8)->Unit(benchmark::kMillisecond);

// The save alone, the part of BM_SaveOpen that writes the file.
void BM_Save(benchmark::State& state) {
  CVRKDocEntity& p = Program(static_cast<int>(state.range(0)));
  const QString path = Scratch().filePath(QStringLiteral("save_only_%1.kvp").arg(state.range(0)));
  for (auto _ : state) {
    if (p.SaveProjectData(path) != 1) {
      state.SkipWithError("save failed");
      return;
    }
  }
}
BENCHMARK(BM_Save)->Arg(7999)->Unit(benchmark::kMillisecond);

// The open's check that the file's ladder and instruction list are one
// program, alone, on the opened program (the part of BM_SaveOpen it costs).
void BM_ProgramAgreement(benchmark::State& state) {
  CVRKDocEntity& p = Program(static_cast<int>(state.range(0)));
  const QString path = Scratch().filePath(QStringLiteral("agreement_%1.kvp").arg(state.range(0)));
  CVRKDocEntity opened(nullptr, 3);
  if (p.SaveProjectData(path) != 1 || opened.BuildProject(Info(path)) != 1) {
    state.SkipWithError("save or open failed");
    return;
  }
  CVRKLadderCmtNMManager& list = *opened.GetProgramContainer()->GetLadderCmtNMManager();
  for (auto _ : state) {
    if (!kv::CheckProgramAgreement(list).agrees) {
      state.SkipWithError("the saved program disagrees with itself");
      return;
    }
  }
}
BENCHMARK(BM_ProgramAgreement)->Arg(7999)->Unit(benchmark::kMillisecond);

// Copying a saved file of the same program.
void BM_Copy(benchmark::State& state) {
  CVRKDocEntity& p = Program(static_cast<int>(state.range(0)));
  const QString source = Scratch().filePath(QStringLiteral("copy_source_%1.kvp").arg(state.range(0)));
  const QString target = Scratch().filePath(QStringLiteral("copy_target_%1.kvp").arg(state.range(0)));
  if (p.SaveProjectData(source) != 1) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
      state.SkipWithError("copy failed");
      return;
    }
  }
}
BENCHMARK(BM_Copy)->Arg(7999)->Unit(benchmark::kMillisecond);

}  // namespace
