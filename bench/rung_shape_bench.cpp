// The converter (with its judge), the rebuilder and the open-time check on
// rungs of many contacts: an interlock chain written LOAD, OR, AND, OR, ...
// and the same chain written with one-contact blocks joined by ORL and
// ANDL, each of 20 and 40 contacts, and rungs of nested branches 20 and 40
// columns wide; then programs of 2,000 and 8,000 ladder lines made of such
// rungs. Each list is read in as the controller hands it back (its codes
// parsed, the ladder drawn from them); a conversion converts the drawn rung
// with a fresh converter; a check runs the open-time check over the whole
// program. The catalogue, the device map and the drawn programs are made
// outside the timed loops. Goals (bounds.txt): every one linear in the
// rung's cells and in the program, time(40) / time(20) <= 3 and
// time(8,000) / time(2,000) <= 5.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "bench/rung_lists.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandTable.h"
#include "foundation/device_map/testing/operand_fixture.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/ProgramAgreement.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace {

using kv::bench::Shape;

// The test build runs every benchmark once, under the sanitizers: its
// programs are a tenth of the size, enough to run every path.
#ifdef NDEBUG
constexpr int kScale = 1;
#else
constexpr int kScale = 10;
#endif

// A program as the controller hands it back, read into a grid of its own.
class Program {
 public:
  explicit Program(const QStringList& list) {
    CWordArray ids;
    for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) ids.Add(row.wID);
    m_catalogue.SetManyUseManager(
        std::make_unique<CVRKManyUseManager>(m_dir.filePath(QStringLiteral("MNUSECMD.BIN"))));
    m_catalogue.Create(&ids, &m_devices.map);
    for (const QString& line : list) m_codes += m_catalogue.GetNmemonicCode(line);
    m_nm.SetVRKLadderCmtManager(&m_grid);
    m_nm.SetAppCommand(&m_catalogue);
    m_nm.SetDeviceContainer(&m_devices.map);
    // Lines enough for the program, as a project's grid holds them.
    m_grid.AddLineObArray(list.size() + 16);
    m_ok = Read();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool ok() const { return m_ok; }
  // Reads the codes again in place of the program: the list rebuilt, the
  // ladder drawn anew.
  bool Read() {
    const QStringList texts{m_codes};
    return m_nm.ParsingUploadData(nullptr, 1, &texts, nullptr) == 1;
  }
  // Converts every rung once, each with a fresh converter; the records made.
  int ConvertAll() {
    int made = 0;
    for (int b = 0; b < m_nm.GetBlockCount(); ++b) {
      const CVRKBlockNmemonicData* block = m_nm.GetBlockNmemonicDataFromIndex(b);
      if (block == nullptr || block->GetBlockKind() != CVRKBlockNmemonicData::kKindRung) continue;
      CVRKLadderNmemonicCvtTool tool(&m_grid, &m_nm);
      QStringList texts;
      CObArray records;
      tool.GetTovicArrayNmemonicData(texts, records, 0, 1, -1, block->GetBlockStartLineNo(), 0, -1);
      made += records.GetSize();
      for (CObject* r : records) delete r;
    }
    return made;
  }
  bool Check() { return kv::CheckProgramAgreement(m_nm).agrees; }
  // Whether every rung was read in as a good one.
  bool AllGood() {
    for (int b = 0; b < m_nm.GetBlockCount(); ++b) {
      const CVRKBlockNmemonicData* block = m_nm.GetBlockNmemonicDataFromIndex(b);
      if (block->GetBlockKind() == CVRKBlockNmemonicData::kKindRung && block->IsRungOK() == 0) return false;
    }
    return true;
  }
  int Lines() const { return m_grid.GetEndLadderLineNo(); }

 private:
  QTemporaryDir m_dir;
  devmap_test::OperandController m_devices;
  CVRKAppCommand m_catalogue;
  CVRKLadderCmtManager m_grid;  // outlives the list, which links its cells
  CVRKLadderCmtNMManager m_nm;
  QString m_codes;
  bool m_ok = false;
};

// One rung of the shape, made once per shape and size.
Program& OneRung(Shape shape, int size) {
  static std::map<std::pair<int, int>, std::unique_ptr<Program>> made;
  auto& slot = made[{static_cast<int>(shape), size}];
  if (!slot) slot = std::make_unique<Program>(kv::bench::Rung(shape, size, 0));
  return *slot;
}

// A program of many such rungs (kv::bench::ManyRungs), made once per size.
Program& ManyRungs(int lines) {
  static std::map<int, std::unique_ptr<Program>> made;
  auto& slot = made[lines];
  if (!slot) slot = std::make_unique<Program>(kv::bench::ManyRungs(lines));
  return *slot;
}

bool Usable(Program& p, benchmark::State& state) {
  if (!p.ok()) {
    state.SkipWithError("the list was refused");
    return false;
  }
  if (!p.AllGood()) {
    state.SkipWithError("a rung was read in as not convertible");
    return false;
  }
  return true;
}

void BM_RungRead(benchmark::State& state, Shape shape) {
  Program& p = OneRung(shape, static_cast<int>(state.range(0)));
  if (!Usable(p, state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(p.Read());
}

void BM_RungConvert(benchmark::State& state, Shape shape) {
  Program& p = OneRung(shape, static_cast<int>(state.range(0)));
  if (!Usable(p, state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(p.ConvertAll());
}

void BM_RungCheck(benchmark::State& state, Shape shape) {
  Program& p = OneRung(shape, static_cast<int>(state.range(0)));
  if (!Usable(p, state)) return;
  for (auto _ : state) {
    if (!p.Check()) {
      state.SkipWithError("the program read in disagrees with itself");
      return;
    }
  }
}

BENCHMARK_CAPTURE(BM_RungRead, interlock, Shape::kInterlock)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungRead, joins, Shape::kJoins)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungRead, nested, Shape::kNested)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungConvert, interlock, Shape::kInterlock)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungConvert, joins, Shape::kJoins)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungConvert, nested, Shape::kNested)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungCheck, interlock, Shape::kInterlock)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungCheck, joins, Shape::kJoins)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungCheck, nested, Shape::kNested)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
// Tall rungs of branches under one contact, 40 and 160 contacts (20 and 80
// branches of boxes behind joins, 39 and 159 branches of outputs).
BENCHMARK_CAPTURE(BM_RungRead, boxes, Shape::kBoxes)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungRead, outputs, Shape::kOutputs)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungConvert, boxes, Shape::kBoxes)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungConvert, outputs, Shape::kOutputs)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungCheck, boxes, Shape::kBoxes)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RungCheck, outputs, Shape::kOutputs)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

void BM_RungProgramRead(benchmark::State& state) {
  Program& p = ManyRungs(static_cast<int>(state.range(0)));
  if (!Usable(p, state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(p.Read());
  state.counters["lines"] = p.Lines();
}

void BM_RungProgramConvert(benchmark::State& state) {
  Program& p = ManyRungs(static_cast<int>(state.range(0)));
  if (!Usable(p, state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(p.ConvertAll());
}

void BM_RungProgramCheck(benchmark::State& state) {
  Program& p = ManyRungs(static_cast<int>(state.range(0)));
  if (!Usable(p, state)) return;
  for (auto _ : state) {
    if (!p.Check()) {
      state.SkipWithError("the program read in disagrees with itself");
      return;
    }
  }
}

BENCHMARK(BM_RungProgramRead)->Arg(2000 / kScale)->Arg(8000 / kScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RungProgramConvert)->Arg(2000 / kScale)->Arg(8000 / kScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RungProgramCheck)->Arg(2000 / kScale)->Arg(8000 / kScale)->Unit(benchmark::kMillisecond);

}  // namespace
