// Rebuilding the view rows of the ladder window (CreateWAInfoAllLines, as
// opening, zooming, a change of the work-area width, a rung-comment edit, a
// box made at END or a user function placed do) for a program of rungs
// each under a rung comment of its own: 1,000 or 4,000 of them, short
// ("rung 12"), 120 Korean syllables or 127 Latin characters. The window
// measures the rows each comment needs (zoom 1.75, W = 32, as the program's
// windows do).
//
// BM_RebuildRows rebuilds again at the same zoom and width: the comments'
// layouts are kept, so long comments cost about what short ones cost.
// BM_RebuildRowsAtNewZoom rebuilds at a zoom not seen before (4,000 rungs):
// every comment is laid out anew.
// BM_TellPanes: one change told to the four panes of a program window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

#include "bench/ladder_program.h"
#include "bench/offscreen_app.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {

enum CommentKind { kShort = 0, kKorean = 1, kLatin = 2 };

constexpr int kWidth = 32;
constexpr double kZoom = 1.75;

QString CommentOf(int kind, int rung) {
  const QString number = QString::number(rung);
  switch (kind) {
    case kKorean:
      return (number + QStringLiteral(" 탱크 수위 낮음 펌프 기동 조건 확인 ").repeated(8)).left(120);
    case kLatin:
      return (number +
              QStringLiteral(" Start the pump when the tank is low and stop it again once the float switch reports full"
                             " and the valve is closed"))
          .repeated(2)
          .left(127);
    default: return QStringLiteral("rung ") + number;
  }
}

// A program of `rungs` one-line rungs (a contact, links, a coil), each under
// a rung comment, and the END line; its ladder window at zoom 1.75, W = 32,
// measuring the rows of its rung comments.
class CommentedProgram {
 public:
  CommentedProgram(int kind, int rungs) {
    CVRKLadderCmtManager& grid = *program.GetLadderCmtManager();
    constexpr int kColumns = 40;
    const int lines = 2 * rungs + 2;
    grid.SetCmtSize(QSize(kColumns, lines));
    grid.AddLineObArray(lines - 1);
    for (int r = 0; r < rungs; ++r) {
      grid.AddRungComment(2 * r, CommentOf(kind, r), 1);
      const int at = 2 * r + 1;
      grid.SetEntity(kv::bench::Placed(new CVRKLadderEntityOpen, at, 0), at, 0);
      for (int c = 1; c < kColumns - 1; ++c) grid.SetEntity(kv::bench::Placed(kv::bench::ProgramLink(1, 0), at, c), at, c);
      grid.SetEntity(kv::bench::Placed(kv::bench::ProgramOutput(std::make_unique<CVRKLadderEntityCoil>(), 0x0030),
                                       at, kColumns - 1),
                     at, kColumns - 1);
    }
    kv::bench::AddEnd(grid, 2 * rungs, kColumns);
    host.resize(1280, 800);
    editor.Create(QRect(0, 0, 1280, 800), &host, nullptr, new CVRKLadderEntityHArrowLine, &program);
    editor.SetMargins(60, 0, 0, 0);
    editor.SetWorkAreaHCellCnt(kWidth);
    editor.SetZoom(kZoom);
    editor.SetRungCommentsFitText(true);
    host.show();
    QApplication::processEvents();
  }

  // The rows now: one a rung line and the END line, at least one a comment.
  int Rows() { return editor.GetLadderCmtViewManager()->GetLineSize(); }
  int Rebuild() { return editor.GetLadderCmtViewManager()->CreateWAInfoAllLines(kWidth, 0); }

  QApplication& app = kv::bench::OffscreenApp("rung_comment_rows_bench");
  CVRKLadderEntityContainer program;
  QWidget host;
  CVRKLadderEditor editor;
};

void BM_RebuildRows(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int rungs = static_cast<int>(state.range(1));
  CommentedProgram p(kind, rungs);
  if (p.Rows() < 2 * rungs + 1) state.SkipWithError("the view rows were not built");
  for (auto _ : state) benchmark::DoNotOptimize(p.Rebuild());
  state.counters["rows"] = p.Rows();
}
BENCHMARK(BM_RebuildRows)
    ->ArgNames({"kind", "rungs"})
    ->ArgsProduct({{kShort, kKorean, kLatin}, {1000, 4000}})
    ->Unit(benchmark::kMillisecond);

void BM_RebuildRowsAtNewZoom(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int rungs = static_cast<int>(state.range(1));
  CommentedProgram p(kind, rungs);
  int step = 0;
  for (auto _ : state) {
    // 1.0, 1.001, ...: each a text width and font of its own.
    p.editor.SetZoom(1.0 + 0.001 * (++step % 2000));
  }
  state.counters["rows"] = p.Rows();
}
BENCHMARK(BM_RebuildRowsAtNewZoom)
    ->ArgNames({"kind", "rungs"})
    ->ArgsProduct({{kShort, kKorean, kLatin}, {4000}})
    ->Unit(benchmark::kMillisecond);

// A change told to the four ladder panes of a program window, as every edit
// tells them (a layout of every row): the pane edited in shows its rows; in
// a new window the other three are collapsed. panes:1 tells the shown pane
// alone, panes:4 the four; put_off:1 lets a pane that shows nothing lay its
// rows out when it is shown (as the program window's panes do), put_off:0
// lays out every pane at once.
void BM_TellPanes(benchmark::State& state) {
  const int panes = static_cast<int>(state.range(0));
  const bool putOff = state.range(1) != 0;
  CommentedProgram p(kShort, 4000);
  p.editor.SetRowsLaidOutWhenShown(putOff);
  std::vector<std::unique_ptr<CVRKLadderEditor>> collapsed;
  for (int k = 1; k < panes; ++k) {
    auto editor = std::make_unique<CVRKLadderEditor>();
    editor->Create(QRect(0, 0, 0, 0), &p.host, nullptr, new CVRKLadderEntityHArrowLine, &p.program);
    editor->SetWorkAreaHCellCnt(kWidth);
    editor->SetZoom(kZoom);
    editor->SetRungCommentsFitText(true);
    editor->SetRowsLaidOutWhenShown(putOff);
    editor->show();
    collapsed.push_back(std::move(editor));
  }
  QApplication::processEvents();
  for (auto _ : state) {
    p.editor.OnUpdateViewLineInfo(0, -1, -1, -1, -1);
    for (const auto& editor : collapsed) editor->OnUpdateViewLineInfo(0, -1, -1, -1, -1);
  }
  if (p.Rows() < 8001) state.SkipWithError("the shown pane's rows were not built");
  for (const auto& editor : collapsed) {
    if (editor->ViewRowsPutOff() != putOff) state.SkipWithError("a collapsed pane laid its rows out or put them off");
  }
}
BENCHMARK(BM_TellPanes)->ArgNames({"panes", "put_off"})->Args({1, 1})->Args({4, 1})->Args({4, 0})->Unit(
    benchmark::kMillisecond);

}  // namespace
