// A property of the ladder-to-instruction converter: a random
// series-parallel rung (groups nested up to four deep, up to three coils
// with contacts of their own) is good and its list, run for every
// combination of its inputs, gives the drawing's power flow at every coil;
// with a stray link added the rung is refused or still computes its drawing.
// Input: a flag byte (bit 0: add a stray link), then the generator's choices.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "fuzz/ladder_fuzz.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_power_flow.h"

namespace {

struct Bench {
  Bench() : grid(kv::testing::MakeProgramGrid()) { nm.SetAppCommand(&cat.cmd); }
  appcmd_test::Catalogue cat;
  std::unique_ptr<CVRKLadderCmtManager> grid;
  CVRKLadderCmtNMManager nm;
};

[[noreturn]] void Fail(const QString& why, const std::vector<QString>& lines) {
  std::fprintf(stderr, "%s\n", qPrintable(why));
  for (const QString& line : lines) std::fprintf(stderr, "  %s\n", qPrintable(line));
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ladder::setUp();
  static Bench bench;
  if (size == 0) return 0;
  const bool stray = (data[0] & 1) != 0;
  size_t at = 1;
  const kv::testing::Pick pick = [&](int n) { return at < size && n > 0 ? data[at++] % n : 0; };
  kv::testing::RandomRung rung = kv::testing::MakeRandomRung(pick);
  if (stray) kv::testing::AddStrayLink(rung, pick);

  // The lines the last input drew are emptied first.
  CVRKLadderCmtManager& grid = *bench.grid;
  static int drawn = 0;
  const int height = static_cast<int>(rung.lines.size());
  for (int l = 0; l < std::max(drawn, height) + 1; ++l) {
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      delete grid.GetEntity(l, c);
      grid.SetEntity(nullptr, l, c);
    }
  }
  drawn = height;
  const kv::testing::LadderDrawing d = kv::testing::DrawLadder(grid, 0, rung.lines);
  if (!d.ok) Fail(QStringLiteral("not drawn: ") + d.error, rung.lines);
  if (!kv::testing::BindNamedCells(grid, 0, height - 1, bench.cat.c.map)) Fail(QStringLiteral("no device"), rung.lines);

  QStringList texts;
  CObArray records;
  CVRKLadderNmemonicCvtTool tool(&grid, &bench.nm);
  if (tool.GetTovicArrayNmemonicData(texts, records, 0, 1, -1, 0, 0, -1) != 0) Fail(QStringLiteral("no rung"), rung.lines);
  QStringList list;
  int verdict = -1;
  for (int i = 0; i < records.GetSize(); ++i) {
    const auto* r = static_cast<CVRKRealNmemonicData*>(records.GetAt(i));
    list.append(r->GetNMemonicName());
    verdict = i == 0 || verdict == r->GetRungOK() ? r->GetRungOK() : -1;
    delete r;
  }
  if (!stray && verdict != 1) Fail(QStringLiteral("good rung refused: ") + list.join(QLatin1Char(',')), rung.lines);
  if (verdict == 1) {
    const QString difference = kv::testing::ListDifference(grid, 0, height - 1, list);
    if (!difference.isEmpty()) Fail(difference, rung.lines);
  }
  return 0;
}
