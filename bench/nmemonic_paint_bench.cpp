// Painting one screen of the instruction-list editor (40 rows, device and
// variable view with the monitoring column) at the end of a long and of a
// short list: the cost must not grow with the list.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <cstdlib>
#include <memory>

#include "Painter.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

#include "bench/offscreen_app.h"

namespace {

// Draws nothing; measures text as a fixed-width font would.
class NullPainter : public kv::Painter {
 public:
  kv::PenSpec Pen() const override { return pen_; }
  void SetPen(const kv::PenSpec& pen) override { pen_ = pen; }
  kv::BrushSpec Brush() const override { return brush_; }
  void SetBrush(const kv::BrushSpec& brush) override { brush_ = brush; }
  COLORREF TextColor() const override { return text_; }
  void SetTextColor(COLORREF colour) override { text_ = colour; }
  void SetTransparentBackground() override {}
  kv::FontSpec Font() const override { return font_; }
  void SetFont(const kv::FontSpec& font) override { font_ = font; }
  void Line(int, int, int, int) override {}
  void Rectangle(const CellRect&) override { ++calls; }
  void Ellipse(const CellRect&) override {}
  void Arc(const CellRect&, const QPoint&, const QPoint&) override {}
  void DrawText(const QString&, const CellRect&, unsigned int) override { ++calls; }
  void TextOut(int, int, const QString&) override {}
  // Seven units a character, whatever font is set: "D0001" measures 35 by 14. Layout thus costs
  // the same on machines with different fonts.
  QSize TextExtent(const QString& text) const override { return QSize(7 * static_cast<int>(text.size()), 14); }
  void InvertRect(const CellRect&) override {}
  void PushClip(const CellRect&) override {}
  void PopClip() override {}
  // Rectangles and texts drawn so far, never reset between paints; the benchmark hands it to
  // DoNotOptimize.
  long calls = 0;

 private:
  // What is set can be read back, so paint code that saves a pen or font and restores it later
  // works as on a real painter.
  kv::PenSpec pen_;
  kv::BrushSpec brush_;
  COLORREF text_ = 0;
  kv::FontSpec font_;
};

// A program of `rows` rows: a rung comment before every tenth rung of
// four instructions with two operands each.
void Fill(CVRKLadderCmtNMManager* manager, int rows) {
  // Counts comments and instructions alike, so ten rungs with their comment make 41 rows. The
  // inner loop also stops at the limit: with 200 rows the last rung, number 48, gets three
  // instructions.
  int made = 0;
  for (int rung = 0; made < rows; ++rung) {
    if (rung % 10 == 0) {
      auto* comment = new CVRKBlockNmemonicData;
      comment->SetBlockKind(CVRKBlockNmemonicData::kKindRungComment);
      comment->SetRungComment(QStringLiteral("Section %1").arg(rung / 10));
      manager->GetBlockNmemonicDataList()->Add(comment);
      ++made;
    }
    auto* block = new CVRKBlockNmemonicData;
    block->SetIsRungOK(1);
    for (int i = 0; i < 4 && made < rows; ++i, ++made) {
      auto* instr = new CVRKRealNmemonicData;
      instr->SetCommandName(QStringLiteral("MOV"));
      instr->SetStepCount(3);
      instr->SetOpName(0, QStringLiteral("D%1").arg(made % 10000, 4, 10, QLatin1Char('0')));
      instr->SetOpName(1, QStringLiteral("D%1").arg((made + 1) % 10000, 4, 10, QLatin1Char('0')));
      block->AddNew(0, instr);
    }
    manager->GetBlockNmemonicDataList()->Add(block);
  }
  manager->RebuildDataList();
}

// The program is declared before the editor, so it is still alive when the editor holding its
// address is destroyed.
void BM_PaintScreenAtEnd(benchmark::State& state) {
  // Qt needs the application object before the first widget is constructed.
  kv::bench::OffscreenApp("nmemonic_paint_bench");
  CVRKLadderEntityContainer program;
  Fill(program.GetLadderCmtNMManager(), static_cast<int>(state.range(0)));
  CVRKNmemonicEditor editor;
  editor.CreateEditor();
  editor.SetLadderEntityContainer(&program);
  editor.InitViewDeviceVariable();
  editor.GetHeader()->SetMonitorColumn(1);
  // Forty rows of 16 below the first 20 units: 660.
  constexpr int kBottom = 20 + 40 * 16;
  NullPainter dc;
  // One paint before the loop keeps first-time work out of the figures.
  editor.PaintTo(&dc, 1200, kBottom);
  // QScrollBar limits the value to its range, so a range that is too short would leave the view
  // above the end; the check after the loop reports that.
  editor.verticalScrollBar()->setValue(editor.GetScrollSize());
  editor.SetCurSel(editor.GetItemCount() - 1);
  for (auto _ : state) {
    editor.PaintTo(&dc, 1200, kBottom);
    benchmark::DoNotOptimize(dc.calls);
  }
  if (editor.GetFirstVisibleRow() != editor.GetScrollSize()) state.SkipWithError("not at the end of the list");
}

}  // namespace

// Both lists overfill the 40-row screen, so each paint shows a full one. The second is 80 times as
// long, yet its time should stay close to the first.
BENCHMARK(BM_PaintScreenAtEnd)->Arg(200)->Arg(16000)->Unit(benchmark::kMicrosecond);
