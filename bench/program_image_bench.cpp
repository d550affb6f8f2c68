// The instruction list's part of saving and opening a project: writing the
// program image, and reading it back into a new instruction list bound to the
// ladder's cells (then dropping that list), for programs of 999 to 7,999
// full-width ladder lines plus END (two contacts, a wire of links and a
// coil a line). The time should grow with the program, not faster
// (bounds.txt). Up to 2,000 lines the image and its list stay in the caches,
// so the bounds compare 8,000 lines with 4,000; the write starts each pass
// with cold caches, as at 4,000 lines the list still partly stays in them
// between passes.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "bench/cold_caches.h"
#include "bench/project_program.h"
#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "platform/settings.h"

namespace {

void Setup() { kv::bench::ProjectBenchScratch(); }

// A project of `lines` lines plus END with its instruction list, made once
// per size.
CVRKDocEntity& Program(int lines) {
  static std::map<int, std::unique_ptr<CVRKDocEntity>> made;
  auto& slot = made[lines];
  if (slot) return *slot;
  Setup();
  slot = std::make_unique<CVRKDocEntity>(nullptr, 1);
  CVRKDocEntity& p = *slot;
  auto info = std::make_unique<CVRKProjectInfo>();
  FileMGR_ProjectCreate(info.get(), 130, 0x41);
  info->property->fileName = QStringLiteral("bench.kvp");
  p.BuildProject(std::move(info));
  kv::bench::FillProjectProgram(p, lines);
  kv::bench::RebuildProjectList(p);
  return p;
}

CVRKLadderCmtNMManager& List(CVRKDocEntity& p) { return *p.GetProgramContainer()->GetLadderCmtNMManager(); }

void BM_MakeImage(benchmark::State& state) {
  const CVRKLadderCmtNMManager& list = List(Program(static_cast<int>(state.range(0))));
  QByteArray image;
  for (auto _ : state) {
    kv::bench::EvictCaches(state);
    image = QByteArray();
    if (list.MakeBin(image) <= 0) {
      state.SkipWithError("no image");
      return;
    }
    benchmark::DoNotOptimize(image.constData());
  }
  state.counters["bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_MakeImage)->Arg(999)->Arg(1999)->Arg(3999)->Arg(7999)->Unit(benchmark::kMillisecond);

// Reading the image into a new list, binding it to the program's cells and
// dropping the list again, as opening a project does.
void BM_OpenImage(benchmark::State& state) {
  CVRKDocEntity& p = Program(static_cast<int>(state.range(0)));
  QByteArray image;
  List(p).MakeBin(image);
  for (auto _ : state) {
    CVRKLadderCmtNMManager opened;
    opened.SetVRKLadderCmtManager(p.GetProgramContainer()->GetDataCmt());
    if (opened.ParsingBin(image, p.GetDeviceContainer()) != image.size()) {
      state.SkipWithError("image refused");
      return;
    }
    opened.BuildDiagramEntityBeforeFileLoad();
    benchmark::DoNotOptimize(opened.GetiItemCount());
  }
}
BENCHMARK(BM_OpenImage)->Arg(999)->Arg(1999)->Arg(3999)->Arg(7999)->Unit(benchmark::kMillisecond);

}  // namespace
