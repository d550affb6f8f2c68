// Conversion both ways. A random series-parallel rung (NOT anywhere in a
// series, branches closing at different columns, up to three coils) is
// converted into a good list that computes the drawing; that list, and a
// random well-formed list as an upload brings it, are read back as from the
// controller: the rebuilt rung computes the list and converts back into a
// good rung computing the same.
// Input: a flag byte (bit 0: start from a list instead of a rung), then the
// generators' choices.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "fuzz/ladder_fuzz.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "ladder_editor/testing/rung_read_back.h"

namespace {

// Lines a rung of the generators takes at most, with room to spare.
constexpr int kRungLines = 64;

struct Program {
  Program() : grid(kv::testing::MakeProgramGrid()) {
    nm.SetVRKLadderCmtManager(grid.get());
    nm.SetAppCommand(&cat.cmd);
    nm.SetDeviceContainer(&cat.c.map);
  }
  appcmd_test::Catalogue cat;
  std::unique_ptr<CVRKLadderCmtManager> grid;
  CVRKLadderCmtNMManager nm;
};

[[noreturn]] void Fail(const QString& why, const QString& what) {
  std::fprintf(stderr, "%s\n  %s\n", qPrintable(why), qPrintable(what));
  __builtin_trap();
}

void ReadBack(Program& p, const QStringList& list) {
  kv::testing::ClearProgram(p.nm, *p.grid, kRungLines);
  const QString refused = kv::testing::UploadList(p.nm, p.cat.cmd, list);
  if (!refused.isEmpty()) Fail(refused, list.join(QLatin1Char(',')));
  const QString fault = kv::testing::ReadBackFault(p.nm, *p.grid, list);
  if (!fault.isEmpty()) Fail(fault, list.join(QLatin1Char(',')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ladder::setUp();
  static Program drawn;
  static Program read;
  if (size == 0) return 0;
  const bool fromList = (data[0] & 1) != 0;
  size_t at = 1;
  const kv::testing::Pick pick = [&](int n) { return at < size && n > 0 ? data[at++] % n : 0; };

  if (fromList) {
    ReadBack(read, kv::testing::MakeRandomList(pick));
    return 0;
  }
  const kv::testing::RandomRung rung = kv::testing::MakeRandomRung(pick);
  const QString drawing = QStringList(rung.lines.begin(), rung.lines.end()).join(QStringLiteral(" / "));
  const int height = static_cast<int>(rung.lines.size());
  kv::testing::ClearProgram(drawn.nm, *drawn.grid, kRungLines);
  const kv::testing::LadderDrawing d = kv::testing::DrawLadder(*drawn.grid, 0, rung.lines);
  if (!d.ok) Fail(QStringLiteral("not drawn: ") + d.error, drawing);
  if (!kv::testing::BindNamedCells(*drawn.grid, 0, height - 1, drawn.cat.c.map)) Fail(QStringLiteral("no device"), drawing);
  const kv::testing::ConvertedRung converted = kv::testing::ConvertRungAt(*drawn.grid, drawn.nm, 0);
  if (converted.verdict != 1) Fail(QStringLiteral("good rung refused: ") + converted.list.join(QLatin1Char(',')), drawing);
  const QString difference = kv::testing::ListDifference(*drawn.grid, 0, height - 1, converted.list);
  if (!difference.isEmpty()) Fail(difference, drawing);
  ReadBack(read, converted.list);
  return 0;
}
