// A project file the program wrote opens as it was written. The program of
// a new project is made from the input, as the program makes programs:
// random instruction lists read as from the controller (their download
// texts parsed, the ladder drawn from them), or random series-parallel
// rungs drawn into the ladder and converted into the list (the generators
// of rung_power_flow.h). The project is written into a file and the file
// opened: the open-time check never finds its ladder and its list to be
// two programs, and writing the opened project gives the same sections.
// Input: a flag byte (bit 0: rungs drawn instead of lists read; bits 1-2:
// one to four rungs), then the generators' choices.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/ladder_fuzz.h"
#include "fuzz/project_fuzz.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKProjectFileFormat.h"

namespace {

using kv::fuzz::project::Fail;
using kv::fuzz::project::NewInfo;
using kv::fuzz::project::NumberCells;

// The lists read into the project as an upload reads them; false when the
// list has no download text (then there is nothing to check), what was
// read in `what`.
bool ReadLists(CVRKDocEntity& p, int rungs, const kv::testing::Pick& pick, QString& what) {
  CVRKAppCommand& catalogue = *p.GetAppCommand();
  QString codes;
  for (int r = 0; r < rungs; ++r) {
    QStringList list = kv::testing::MakeRandomList(pick);
    if (r + 1 == rungs) list << QStringLiteral("END");
    for (const QString& line : list) {
      const QString code = catalogue.GetNmemonicCode(line);
      if (code.isEmpty()) return false;
      codes += code;
    }
    what += list.join(QLatin1Char(',')) + QLatin1Char(' ');
  }
  p.ResetProgram();
  const QStringList texts{codes};
  if (p.GetProgramContainer()->GetLadderCmtNMManager()->ParsingUploadData(nullptr, 1, &texts,
                                                                          p.GetVariableList()) != 1)
    Fail("a list of the generator was refused", what);
  NumberCells(*p.GetProgramContainer()->GetDataCmt());
  return true;
}

// The rungs drawn into the project's ladder, with END below them, and the
// list converted from them.
void DrawRungs(CVRKDocEntity& p, int rungs, const kv::testing::Pick& pick, QString& what) {
  CVRKLadderCmtManager& grid = *p.GetProgramContainer()->GetDataCmt();
  for (int col = 0; col < grid.GetColumnCount(); ++col) {
    delete grid.GetEntity(0, col);
    grid.SetEntity(nullptr, 0, col);
  }
  int line = 0;
  for (int r = 0; r < rungs; ++r) {
    const kv::testing::RandomRung rung = kv::testing::MakeRandomRung(pick);
    const kv::testing::LadderDrawing d = kv::testing::DrawLadder(grid, line, rung.lines);
    const QString drawing = QStringList(rung.lines.begin(), rung.lines.end()).join(QStringLiteral(" / "));
    if (!d.ok) Fail("not drawn", drawing);
    const int last = line + static_cast<int>(rung.lines.size()) - 1;
    if (!kv::testing::BindNamedCells(grid, line, last, *p.GetDeviceContainer())) Fail("no device", drawing);
    for (int l = line; l <= last; ++l) {
      for (int col = 0; col < grid.GetColumnCount(); ++col) {
        if (CDiagramEntity* cell = grid.GetEntity(l, col)) cell->SetParent(p.GetProgramContainer());
      }
    }
    what += drawing + QStringLiteral(" // ");
    line = last + 1;
  }
  grid.AddEndAppCmd(line);
  CVRKLadderCmtNMManager& list = *p.GetProgramContainer()->GetLadderCmtNMManager();
  list.AllRefreshRealNmemonic();
  list.RebuildDataList();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pf = kv::projfile;
  kv::fuzz::project::SetUp();
  if (size == 0) return 0;
  const bool drawn = (data[0] & 1) != 0;
  const int rungs = 1 + ((data[0] >> 1) & 3);
  size_t at = 1;
  const kv::testing::Pick pick = [&](int n) { return at < size && n > 0 ? data[at++] % n : 0; };

  CVRKDocEntity written(nullptr, 1);
  if (written.BuildProject(NewInfo()) != 1) Fail("no project", QString());
  QString what;
  if (drawn) {
    DrawRungs(written, rungs, pick, what);
  } else if (!ReadLists(written, rungs, pick, what)) {
    return 0;
  }
  QByteArray image;
  if (written.MakeProjectFileImage(pf::kVersionSave, 1, image) != 1) Fail("not written", what);

  // Opened as the program opens a file, twice over.
  const QString path = kv::fuzz::scratchFile(QStringLiteral("written.kvp"));
  if (!kv::fuzz::writeFile(path, image)) Fail("no scratch file", path);
  for (int round = 0; round < 2; ++round) {
    std::unique_ptr<CVRKProjectInfo> info = NewInfo();
    info->property->fileName = QStringLiteral("written.kvp");
    info->property->pathName = path;
    CVRKDocEntity opened(nullptr, 2);
    if (opened.BuildProject(std::move(info)) != 1) Fail("the written file was refused", what);
    if (opened.ProgramPartsDisagreed() != 0) Fail("the written file was called damaged", what);
    // The header names the file; every section is written as it was read.
    QByteArray again;
    if (opened.MakeProjectFileImage(pf::kVersionSave, 1, again) != 1) Fail("not written again", what);
    pf::ParsedFile before;
    pf::ParsedFile after;
    if (pf::ParseFile(image, before) != 0 || pf::ParseFile(again, after) != 0) Fail("not a project file", what);
    if (after.sections != before.sections) Fail("written again, the file changed", what);
  }
  return 0;
}
