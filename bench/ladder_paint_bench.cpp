// Painting one screen of the ladder editor (1280 × 800, zoom 1, W = 32,
// monitoring on, through kv::QtPainter onto an image) scrolled to the last
// screen of a short and of a long program: only the visible view lines are
// visited, so the cost must not grow with the program.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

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
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {

void BM_PaintLastScreen(benchmark::State& state) {
  kv::bench::OffscreenApp("ladder_paint_bench");
  QTemporaryDir dir;
  devmap_test::OperandController devices;
  CVRKAppCommand catalogue;
  CWordArray ids;
  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) ids.Add(row.wID);
  catalogue.SetManyUseManager(std::make_unique<CVRKManyUseManager>(dir.filePath(QStringLiteral("MNUSECMD.BIN"))));
  catalogue.Create(&ids, &devices.map);
  CVRKLadderEntityContainer program;
  program.SetAppCommand(&catalogue);
  program.SetRunBlockFlag(1);
  CVRKLadderCmtManager& grid = *program.GetLadderCmtManager();
  const int lines = static_cast<int>(state.range(0));
  const int end = kv::bench::FillProgram(grid, lines);
  // Devices on every contact and coil, so that the list converts.
  for (int line = 0; line < end; ++line) {
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
      CDiagramEntity* cell = grid.GetEntity(line, col);
      if (cell == nullptr || (cell->GetLadderCode() != kLadderOpen && cell->GetLadderCode() != kLadderCoil)) continue;
      const QString number = QStringLiteral("%1").arg(line % 10, 4, 10, QLatin1Char('0'));
      cell->SetFirstCellFlag(1);
      cell->GetUsedDeviceEntity()->SetDeviceEntity(
          devices.map.GetDeviceEntity(QLatin1Char(cell->GetLadderCode() == kLadderOpen ? 'X' : 'Y') + number, 0));
    }
  }
  program.AllRefreshRealNmemonic();
  if (program.GetLadderCmtNMManager()->GetBlockCount() < end / 4) state.SkipWithError("the program did not convert");
  program.SetMonMode(1);

  QWidget host;
  host.resize(1280, 800);
  CVRKLadderEditor editor;
  editor.Create(QRect(0, 0, 1280, 800), &host, nullptr, new CVRKLadderEntityHArrowLine, &program);
  editor.SetMargins(60, 0, 0, 0);
  editor.ShowGrid(1);
  editor.ShowMargin(1);
  editor.SetWorkAreaHCellCnt(32);
  editor.SetupScrollbars();
  host.show();
  QApplication::processEvents();
  // The last screen: the END line at the bottom.
  const int rows = editor.GetLadderCmtViewManager()->GetLineSize();
  int endRow = 0;
  for (int r = 0; r < rows; ++r)
    if (editor.GetLadderCmtViewManager()->GetAt(r)->m_nLineNo == end) endRow = r;
  editor.SetVScroll(std::max(0, endRow - 800 / 35 + 1));
  QImage image(1280, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    kv::QtPainter dc(&painter);
    editor.Draw(&dc, QRect(0, 0, 1280, 800), editor.Geometry().hScroll, editor.Geometry().vScroll);
  }
  state.counters["first_view_line"] = editor.Geometry().vScroll;
}
BENCHMARK(BM_PaintLastScreen)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
