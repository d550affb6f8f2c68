// Line edits end to end (the line-edit object, the program container, the
// converted instruction list, the undo record and the view rows): Delete
// Line on the middle line of a three-line rung, Insert Line, and Delete on
// one contact, in programs of 1,000 and 7,990 used lines.

#include <benchmark/benchmark.h>

#include <QRect>
#include <QTemporaryDir>

#include <memory>

#include "bench/ladder_program.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandTable.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/device_map/testing/operand_fixture.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/editor/LadderLineEdit.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {

constexpr int kWidth = 8;

// The contact-and-coil program with devices, converted; lines middle ..
// middle + 2 form one rung.
struct LineEditProgram {
  QTemporaryDir dir;
  devmap_test::OperandController devices;
  CVRKAppCommand catalogue;
  CVRKLadderEntityContainer program;
  CVRKLadderCmtViewManager views{&program, nullptr};
  kv::LadderLineEdit edit;
  int middle = 0;
  int middleRow = -1;

  explicit LineEditProgram(int used) {
    CWordArray ids;
    for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) ids.Add(row.wID);
    catalogue.SetManyUseManager(std::make_unique<CVRKManyUseManager>(dir.filePath(QStringLiteral("MNUSECMD.BIN"))));
    catalogue.Create(&ids, &devices.map);
    program.SetAppCommand(&catalogue);
    program.SetRunBlockFlag(1);
    CVRKLadderCmtManager& grid = *program.GetLadderCmtManager();
    kv::bench::FillContactCoilLines(grid, used);
    const int last = grid.GetColumnCount() - 1;
    for (int line = 0; line < used; ++line) {
      for (int col = 1; col < last; ++col)
        grid.SetEntity(kv::bench::Placed(kv::bench::ProgramLink(1, 0), line, col), line, col);
      Bind(line);
    }
    middle = used / 2;
    grid.GetEntity(middle + 1, 0)->SetVLadderFlag(1);
    grid.GetEntity(middle + 2, 0)->SetVLadderFlag(1);
    program.AllRefreshRealNmemonic();
    program.AddViewLineInfo(&views);
    views.CreateWAInfoAllLines(kWidth, 1);
    edit.Bind(&program, &views, nullptr, kWidth);
    middleRow = RowOf(middle);
  }
  ~LineEditProgram() { program.RemoveViewLineInfo(&views); }
  LineEditProgram(const LineEditProgram&) = delete;
  LineEditProgram& operator=(const LineEditProgram&) = delete;

  void Bind(int line) {
    CVRKLadderCmtManager& grid = *program.GetLadderCmtManager();
    const QString number = QStringLiteral("%1").arg(line % 10, 4, 10, QLatin1Char('0'));
    grid.GetEntity(line, 0)->SetFirstCellFlag(1);
    grid.GetEntity(line, 0)->GetUsedDeviceEntity()->SetDeviceEntity(
        devices.map.GetDeviceEntity(QLatin1Char('X') + number, 0));
    if (CDiagramEntity* coil = grid.GetEntity(line, grid.GetColumnCount() - 1))
      coil->GetUsedDeviceEntity()->SetDeviceEntity(devices.map.GetDeviceEntity(QLatin1Char('Y') + number, 0));
  }
  int RowOf(int line) const {
    for (int r = 0; r < views.GetLineSize(); ++r)
      if (views.GetAt(r) != nullptr && views.GetAt(r)->m_nLineNo == line) return r;
    return -1;
  }
  static kv::LadderLineEditCursor At(int row, int col) {
    kv::LadderLineEditCursor c;
    c.row = c.anchorRow = row;
    c.col = c.anchorCol = col;
    return c;
  }
  // A contact at (line, 0), linked up when vflag is 1, converted again.
  void PutContact(int line, int vflag) {
    auto* contact = new CVRKLadderEntityOpen;
    contact->SetVLadderFlag(vflag);
    contact->SetLineNo(line);
    contact->SetColNo(0);
    program.AddCmt(contact, line, 0);
    Bind(line);
    program.BX_DeleteBlockFromLineNo(line);
    program.RefreshRealNmemonic(line, 0);
    views.RefreshUpdateViewLineInfo_Cmt(kWidth, line, line, line, line);
  }
};

void BM_DeleteLineInRung(benchmark::State& state) {
  LineEditProgram p(static_cast<int>(state.range(0)));
  const int row = p.RowOf(p.middle + 1);
  for (auto _ : state) {
    QRect range;
    benchmark::DoNotOptimize(p.edit.DeleteKey(range, LineEditProgram::At(row, 0), 1));
    state.PauseTiming();
    p.edit.InsertLines(LineEditProgram::At(row, 0));
    p.PutContact(p.middle + 1, 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteLineInRung)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

void BM_InsertLine(benchmark::State& state) {
  LineEditProgram p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.edit.InsertLines(LineEditProgram::At(p.middleRow, 0)));
    state.PauseTiming();
    QRect range;
    p.edit.DeleteKey(range, LineEditProgram::At(p.middleRow, 0), 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertLine)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

void BM_DeleteContact(benchmark::State& state) {
  LineEditProgram p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QRect range;
    benchmark::DoNotOptimize(p.edit.DeleteKey(range, LineEditProgram::At(p.middleRow, 0), 0));
    state.PauseTiming();
    p.PutContact(p.middle, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteContact)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

}  // namespace
