// Paste and move through the ladder editor window, end to end (clipboard
// read, editor, program container, the converted instruction list, the undo
// record and the view rows): pasting a copied three-line rung in insert mode
// before the middle line, and moving a contact within a rung, in programs of
// 1,000 and 7,990 used lines. Both must touch the changed lines only.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "bench/ladder_program.h"
#include "bench/offscreen_app.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandTable.h"
#include "foundation/device_map/testing/operand_fixture.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderMoves.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/ladder_undo_replay.h"

namespace {

// The rung program of `used` lines with devices bound, converted, in a grid
// of 8,000 lines, shown in a ladder editor window of work-area width 8.
struct PasteMoveProgram {
  QApplication& app = kv::bench::OffscreenApp("ladder_paste_move_bench");
  QTemporaryDir dir;
  devmap_test::OperandController devices;
  CVRKAppCommand catalogue;
  CVRKLadderEntityContainer program;
  QWidget host;
  CVRKLadderEditor editor;
  int end = 0;
  int middle = 0;  // first line of the rung nearest the program's middle

  explicit PasteMoveProgram(int used) {
    CWordArray ids;
    for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) ids.Add(row.wID);
    catalogue.SetManyUseManager(std::make_unique<CVRKManyUseManager>(dir.filePath(QStringLiteral("MNUSECMD.BIN"))));
    catalogue.Create(&ids, &devices.map);
    program.SetAppCommand(&catalogue);
    program.SetDeviceContainer(&devices.map);
    program.SetRunBlockFlag(1);
    CVRKLadderCmtManager& grid = *program.GetLadderCmtManager();
    end = kv::bench::FillProgram(grid, used);
    grid.SetCmtSize(QSize(grid.GetColumnCount(), 8000));
    grid.AddLineObArray(7999);
    for (int line = 0; line < end; ++line) {
      for (int col = 0; col < grid.GetColumnCount(); ++col) {
        CDiagramEntity* cell = grid.GetEntity(line, col);
        if (cell == nullptr || (cell->GetLadderCode() != kLadderOpen && cell->GetLadderCode() != kLadderCoil)) continue;
        const QString number = QStringLiteral("%1").arg(line % 10, 4, 10, QLatin1Char('0'));
        cell->SetFirstCellFlag(1);
        cell->SetParent(&program);
        cell->GetUsedDeviceEntity()->SetDeviceEntity(
            devices.map.GetDeviceEntity(QLatin1Char(cell->GetLadderCode() == kLadderOpen ? 'X' : 'Y') + number, 0));
      }
    }
    // A rung's first line holds contacts in columns 0 and 1.
    middle = end / 2;
    while (middle < end && (grid.GetEntity(middle, 1) == nullptr || grid.GetEntity(middle, 1)->GetLadderCode() != kLadderOpen))
      ++middle;
    grid.RefreshLineColNumber();
    program.SetEndLineNo(grid.GetEndLadderLineNo());
    program.AllRefreshRealNmemonic();
    program.GetUndoManager()->SetUndoCount(20);
    host.resize(900, 600);
    editor.Create(QRect(0, 0, 900, 600), &host, nullptr, new CVRKLadderEntityHArrowLine, &program);
    editor.SetMargins(60, 0, 0, 0);
    editor.SetupScrollbars();
  }
  PasteMoveProgram(const PasteMoveProgram&) = delete;
  PasteMoveProgram& operator=(const PasteMoveProgram&) = delete;

  CVRKLadderCmtViewManager& Views() { return *editor.GetLadderCmtViewManager(); }
  // Rows are looked up outside the timing.
  int FirstRow(int line) {
    for (int r = 0; r < Views().GetLineSize(); ++r)
      if (Views().GetAt(r) != nullptr && Views().GetAt(r)->m_nLineNo == line) return r;
    return -1;
  }
  int LastRow(int line) {
    int last = -1;
    for (int r = std::max(FirstRow(line), 0); r < Views().GetLineSize() && Views().GetAt(r)->m_nLineNo == line; ++r)
      last = r;
    return last;
  }
  // Undoes the newest record and rebuilds every row (outside the timing).
  bool Undo() {
    if (kv::testing::UndoNewest(program) != 1) return false;
    Views().CreateWAInfoAllLines(editor.Geometry().workAreaWidth, 1);
    return true;
  }
};

void BM_PasteRungInsert(benchmark::State& state) {
  PasteMoveProgram p(static_cast<int>(state.range(0)));
  kv::LadderSelection& s = p.editor.Selection();
  // The rung's three lines onto the clipboard.
  s.m_lineSelection = 1;
  s.m_selLineFrom = s.m_anchorLine = p.FirstRow(p.middle);
  s.m_selLineTo = s.m_moveLineTo = s.m_curLine = p.LastRow(p.middle + 2);
  s.m_anchorCol = s.m_curCol = 0;
  s.SelectLineObjArray(1);
  p.editor.CopyLadder();
  p.editor.SetInsertMode(1);
  const int endBefore = p.program.GetLadderCmtManager()->GetEndLadderLineNo();
  for (auto _ : state) {
    s.ClearSelectObjArray();
    s.m_lineSelection = 0;
    s.m_anchorLine = s.m_curLine = p.FirstRow(p.middle + 1);
    s.m_anchorCol = s.m_curCol = 0;
    p.editor.PasteLadder();
    state.PauseTiming();
    const bool pasted = p.program.GetLadderCmtManager()->GetEndLadderLineNo() == endBefore + 3;
    if (!pasted || !p.Undo()) {
      state.SkipWithError("the rung was not pasted or not undone");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteRungInsert)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

void BM_MoveContactInRung(benchmark::State& state) {
  PasteMoveProgram p(static_cast<int>(state.range(0)));
  kv::LadderSelection& s = p.editor.Selection();
  CVRKLadderCmtManager& grid = *p.program.GetLadderCmtManager();
  // The second contact of the rung moves one column right into a gap of
  // its wire and back.
  delete grid.GetEntity(p.middle, 2);
  grid.SetEntity(nullptr, p.middle, 2);
  p.program.BX_DeleteBlockFromLineNo(p.middle);
  p.program.RefreshRealNmemonic(p.middle, 0);
  p.editor.SetInsertMode(0);
  CDiagramEntity* contact = grid.GetEntity(p.middle, 1);
  auto drag = [&](int from, int to) {
    const int row = p.FirstRow(p.middle);
    s.ClearSelectObjArray();
    s.m_lineSelection = 0;
    s.m_anchorLine = s.m_curLine = row;
    s.m_anchorCol = s.m_curCol = from;
    s.SelectObjArray(1);
    s.m_curCol = to;
    s.MoveSelectPoint();
    if (p.editor.MoveCellSelectedObjList() != 1) return false;
    p.editor.MovedCellSelectedObjList(nullptr, row, to, kv::LadderMoves::kMove);
    return grid.GetEntity(p.middle, to) == contact;
  };
  for (auto _ : state) {
    if (!drag(1, 2) || !drag(2, 1)) {
      state.SkipWithError("the contact did not move");
      break;
    }
  }
}
BENCHMARK(BM_MoveContactInRung)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

}  // namespace
