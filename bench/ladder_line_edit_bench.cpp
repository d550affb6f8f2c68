// Line edits end to end (the line-edit object, the program container, the
// converted instruction list, the undo record and the view rows): Delete
// Line on the middle line of a three-line rung, Insert Line, and Delete on
// one contact, in programs of 1,000 and 7,990 used lines. Delete on a
// contact also runs on a rung near the top with rows the list drew in error
// after it (they are drawn again after the edit), and on a rung near the
// end with nothing in error.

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
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"

namespace {

constexpr int kWidth = 8;

// The contact-and-coil program with devices, converted; lines middle ..
// middle + 2 form one rung (the program's middle unless `rungAt` names
// another line). `errorRows` lines after that rung keep only their contact:
// rungs without an output, marked as rows the list drew in error.
struct LineEditProgram {
  QTemporaryDir dir;
  devmap_test::OperandController devices;
  CVRKAppCommand catalogue;
  CVRKLadderEntityContainer program;
  CVRKLadderCmtViewManager views{&program, nullptr};
  kv::LadderLineEdit edit;
  int middle = 0;
  int middleRow = -1;
  int errorLines = 0;

  explicit LineEditProgram(int used, int rungAt = -1, int errorRows = 0) {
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
    middle = rungAt >= 0 ? rungAt : used / 2;
    grid.GetEntity(middle + 1, 0)->SetVLadderFlag(1);
    grid.GetEntity(middle + 2, 0)->SetVLadderFlag(1);
    for (int line = middle + 3; line < middle + 3 + errorRows; ++line) {
      for (int col = 1; col <= last; ++col) {
        CDiagramEntity* cell = grid.GetEntity(line, col);
        grid.SetEntity(nullptr, line, col);
        delete cell;
      }
    }
    errorLines = errorRows;
    program.AllRefreshRealNmemonic();
    MarkErrorRows();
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
  // The blocks of the lines after the rung that keep only their contact
  // are rows the list drew in error; false when one has no block.
  bool MarkErrorRows() {
    CVRKBlockNmemonicDataList& list = *program.GetLadderCmtNMManager()->GetBlockNmemonicDataList();
    for (int line = middle + 3; line < middle + 3 + errorLines; ++line) {
      int index = -1;
      CVRKBlockNmemonicData* block = list.BX_GetBlockNmemonicData(line, index);
      if (block == nullptr) return false;
      block->SetBlockError(1);
    }
    return true;
  }
  // True when the last edit drew rows again after its own record (the list
  // edit's record is taken back with the ladder edit's).
  bool RedrewAfterEdit() const {
    const CVRKUndoManager* undo = program.GetUndoManager();
    const CVRKUndoData* top = undo != nullptr ? undo->GetAt(undo->GetCount() - 1) : nullptr;
    return top != nullptr && top->m_nWithPrevious == 1;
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

// Delete on the first contact of the program's measured rung, put back
// between edits.
void DeleteContactLoop(benchmark::State& state, LineEditProgram& p) {
  for (auto _ : state) {
    QRect range;
    benchmark::DoNotOptimize(p.edit.DeleteKey(range, LineEditProgram::At(p.middleRow, 0), 0));
    state.PauseTiming();
    p.PutContact(p.middle, 0);
    state.ResumeTiming();
  }
}

void BM_DeleteContact(benchmark::State& state) {
  LineEditProgram p(static_cast<int>(state.range(0)));
  DeleteContactLoop(state, p);
}
BENCHMARK(BM_DeleteContact)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

// Delete on a contact of the rung at lines 10..12, with three rows the list
// drew in error after it and none further on: every edit draws those rows
// again. Between edits the contact is put back and the rows marked again.
void BM_DeleteContactRowsInErrorAfter(benchmark::State& state) {
  LineEditProgram p(static_cast<int>(state.range(0)), 10, 3);
  for (auto _ : state) {
    QRect range;
    benchmark::DoNotOptimize(p.edit.DeleteKey(range, LineEditProgram::At(p.middleRow, 0), 0));
    state.PauseTiming();
    const bool redrawn = p.RedrewAfterEdit();
    p.PutContact(p.middle, 0);
    const bool marked = p.MarkErrorRows();
    state.ResumeTiming();
    if (!redrawn || !marked) {
      state.SkipWithError("the rows in error were not drawn again");
      break;
    }
  }
}
BENCHMARK(BM_DeleteContactRowsInErrorAfter)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

// Delete on a contact of a rung near the end of the program, nothing in
// error after it.
void BM_DeleteContactNearEnd(benchmark::State& state) {
  const int used = static_cast<int>(state.range(0));
  LineEditProgram p(used, used - 4);
  DeleteContactLoop(state, p);
}
BENCHMARK(BM_DeleteContactNearEnd)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

}  // namespace
