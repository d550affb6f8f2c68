// Drawing one screen of a ladder program: 20 lines x 32 cells of contacts,
// links, coils and instruction boxes with bound operands, monitoring on,
// through DrawObject and kv::QtPainter onto an image. The screen is taken
// from near the end of a 1,000-line and a 7,990-line program; drawing must
// not depend on the program's length (bound 1.5 in bounds.txt).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/testing/device_map_fixture.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

constexpr int kColumns = 32;
constexpr int kScreenLines = 20;
constexpr int kCellWidth = 80;
constexpr int kCellHeight = 35;

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "ladder_draw_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication instance(argc, argv);
  return instance;
}

using Line = std::array<std::unique_ptr<CDiagramEntity>, kColumns>;

// A program of the given length: every line has contacts on bit devices,
// a wire of link cells, and ends in a coil; every fourth line holds a
// three-cell MOV box on word devices before its coil.
struct Program {
  explicit Program(int lines) {
    for (int n = 0; n < lines; ++n) {
      Line line;
      for (int c = 0; c < kColumns; ++c) line[static_cast<size_t>(c)] = MakeCell(n, c);
      program.push_back(std::move(line));
    }
  }

  std::unique_ptr<CDiagramEntity> MakeCell(int line, int column) {
    const bool withBox = line % 4 == 0;
    std::unique_ptr<CDiagramEntity> cell;
    if (column < 3) {
      static constexpr int kContacts[] = {kLadderOpen, kLadderNotOpen, kLadderUpPulse};
      cell = CreateLadderEntity(kContacts[column]);
      Bind(*cell, devices.map.GetDeviceEntity(0x02, (line * 3 + column) % 1024));
    } else if (column == kColumns - 1) {
      cell = CreateLadderEntity(kLadderCoil);
      Bind(*cell, devices.map.GetDeviceEntity(0x02, (line + 7) % 1024));
    } else if (withBox && column >= kColumns - 4) {
      cell = CreateLadderEntity(kLadderAppCmd);
      const int offset = column - (kColumns - 4);
      cell->SetColCnt(3);
      cell->SetColOffsetNo(offset);
      cell->SetInputFlag(offset == 0 ? 1 : 0);
      cell->SetOutputFlag(offset == 2 ? 1 : 0);
      cell->SetSymbolString(QStringLiteral("MOV"));
      if (offset > 0) Bind(*cell, devices.map.GetDeviceEntity(0xA8, 1000 + (line + offset) % 1000));
    } else {
      cell = CreateLadderEntity(kLadderVHLine);
      cell->SetHLadderFlag(1);
      cell->SetVLadderFlag(column == 3 && line % 2 == 1 ? 1 : 0);
    }
    cell->SetLineNo(line);
    cell->SetColNo(column);
    return cell;
  }

  static void Bind(CDiagramEntity& cell, CVRKDeviceEntity* device) {
    cell.GetUsedDeviceEntity()->SetDeviceEntity(device);
    cell.GetUsedDeviceEntity()->SetType(device != nullptr && device->IsBitDevice() ? 0 : 1);
  }

  devmap_test::Controller devices;
  std::vector<Line> program;
};

Program& ProgramOf(int lines) {
  static std::map<int, std::unique_ptr<Program>> programs;
  std::unique_ptr<Program>& p = programs[lines];
  if (!p) p = std::make_unique<Program>(lines);
  return *p;
}

void BM_DrawScreen(benchmark::State& state) {
  App();
  Program& program = ProgramOf(static_cast<int>(state.range(0)));
  for (int i = 0; i < 64; ++i) program.devices.map.GetDeviceEntity(0x02, i * 3)->SetCurrValue(1);
  CVRKToolOption options;
  QImage image(kColumns * kCellWidth, kScreenLines * kCellHeight, QImage::Format_RGB32);
  const int first = static_cast<int>(program.program.size()) - kScreenLines - 5;
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    kv::QtPainter dc(&painter);
    for (int row = 0; row < kScreenLines; ++row) {
      Line& line = program.program[static_cast<size_t>(first + row)];
      for (int column = 0; column < kColumns; ++column) {
        CDiagramEntity* cell = line[static_cast<size_t>(column)].get();
        cell->SetToolOption(&options);
        cell->SetVWidth(1);
        cell->SetTypeDisplayDeviceValue(10);
        cell->SetRect(column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth, (row + 1) * kCellHeight);
        cell->DrawObject(&dc, 0, 0, 1, 1, 1.0, 0);
      }
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

}  // namespace

BENCHMARK(BM_DrawScreen)->Arg(1000)->Arg(7990)->Unit(benchmark::kMillisecond);
