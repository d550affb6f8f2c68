// Programs of the whole instruction grammar read from the controller,
// saved and opened, then damaged. One to three random lists of the
// grammar's generator (rung_power_flow.h: contacts of every kind,
// comparison contacts, NOT, joins, nested branches, coils, boxes and
// counters, up to forty contacts a rung) are read into a new project as an
// upload reads them; every rung not shown in error is drawn as its list
// computes. The project is written into a file and opened: the open-time
// check never calls it damaged. Then one instruction the file stores is
// changed so that its rung's list computes something else (or no longer
// runs): another contact, a contact negated, a join or a stack instruction
// turned, a stack instruction moved, an output given another device. The
// file written then is opened: the open must say that ladder and list
// disagree.
// Input: a flag byte (bits 0-1: one to three rungs; bits 2-3: the size of
// the rungs, from a few to forty contacts), then the generators' choices.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/ladder_fuzz.h"
#include "fuzz/project_fuzz.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "ladder_editor/testing/rung_read_back.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKProjectFileFormat.h"

namespace {

using kv::fuzz::project::Fail;
using kv::fuzz::project::NewInfo;

CVRKLadderCmtNMManager& ListOf(CVRKDocEntity& p) { return *p.GetProgramContainer()->GetLadderCmtNMManager(); }

// The instructions of the program in list order (rung comments have none).
std::vector<CVRKRealNmemonicData*> Rows(CVRKDocEntity& p) {
  std::vector<CVRKRealNmemonicData*> rows;
  CVRKLadderCmtNMManager& list = ListOf(p);
  for (int b = 0; b < list.GetBlockCount(); ++b) {
    CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(b);
    for (int k = 0; block != nullptr && k < block->GetDataCount(); ++k) rows.push_back(block->GetAtData(k));
  }
  return rows;
}

// Opens the file as the program opens one; whether it was called damaged.
bool OpensDamaged(const QString& path, const QString& what) {
  std::unique_ptr<CVRKProjectInfo> info = NewInfo();
  info->property->fileName = QStringLiteral("grammar.kvp");
  info->property->pathName = path;
  CVRKDocEntity opened(nullptr, 2);
  if (opened.BuildProject(std::move(info)) != 1) Fail("the written file was refused", what);
  return opened.ProgramPartsDisagreed() != 0;
}

void Write(CVRKDocEntity& p, const QString& path, const QString& what) {
  QByteArray image;
  if (p.MakeProjectFileImage(kv::projfile::kVersionSave, 1, image) != 1) Fail("not written", what);
  if (!kv::fuzz::writeFile(path, image)) Fail("no scratch file", path);
}

// The changed row of the list made in the project's records: its id,
// name, steps and operand as the catalogue reads the changed text (the
// operand kept in `spare`), or moved within its block, its place cleared.
// False when the change cannot be made there (a move across blocks).
bool Apply(CVRKDocEntity& p, const kv::testing::ListChange& change, int offset, CVRKUsedDeviceEntity& spare) {
  std::vector<CVRKRealNmemonicData*> rows = Rows(p);
  if (change.from >= 0) {
    const int from = offset + change.from;
    const int to = offset + change.row;
    if (from >= static_cast<int>(rows.size()) || to >= static_cast<int>(rows.size())) return false;
    CVRKRealNmemonicData* moved = rows[static_cast<std::size_t>(from)];
    CVRKBlockNmemonicData* block = moved->GetParentBlockData();
    if (block == nullptr || rows[static_cast<std::size_t>(to)]->GetParentBlockData() != block) return false;
    CObjArray* records = block->GetRealNmemonicDataList();
    int at = -1;
    int target = -1;
    for (int k = 0; k < records->GetSize(); ++k) {
      if (records->GetAt(k) == moved) at = k;
      if (records->GetAt(k) == rows[static_cast<std::size_t>(to)]) target = k;
    }
    if (at < 0 || target < 0) return false;
    kv::testing::MoveInstruction(ListOf(p), *block, at, target);
    return true;
  }
  const int row = offset + change.row;
  if (row >= static_cast<int>(rows.size())) return false;
  CVRKRealNmemonicData* data = rows[static_cast<std::size_t>(row)];
  if (!kv::testing::TurnInstruction(*data, *p.GetAppCommand(), change.list[change.row], spare)) return false;
  ListOf(p).RebuildDataList();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::project::SetUp();
  if (size == 0) return 0;
  const int rungs = 1 + (data[0] & 3) % 3;
  static const int kContacts[] = {4, 10, 20, 40};
  kv::testing::GrammarShape shape;
  shape.contacts = kContacts[(data[0] >> 2) & 3];
  size_t at = 1;
  const kv::testing::Pick pick = [&](int n) { return at < size && n > 0 ? data[at++] % n : 0; };

  CVRKDocEntity project(nullptr, 1);
  if (project.BuildProject(NewInfo()) != 1) Fail("no project", QString());
  CVRKAppCommand& catalogue = *project.GetAppCommand();
  std::vector<QStringList> lists;
  QString codes;
  QString what;
  for (int r = 0; r < rungs; ++r) {
    lists.push_back(kv::testing::MakeRandomGrammarList(pick, shape));
    for (const QString& line : lists.back()) {
      const QString code = catalogue.GetNmemonicCode(line);
      if (code.isEmpty()) Fail("the catalogue does not read an instruction of the generator", line);
      codes += code;
    }
    what += lists.back().join(QLatin1Char(',')) + QStringLiteral(" / ");
  }
  codes += catalogue.GetNmemonicCode(QStringLiteral("END"));
  project.ResetProgram();
  const QStringList texts{codes};
  if (ListOf(project).ParsingUploadData(nullptr, 1, &texts, project.GetVariableList()) != 1)
    Fail("a program of the generator was refused", what);
  CVRKLadderCmtManager& grid = *project.GetProgramContainer()->GetDataCmt();
  kv::fuzz::project::NumberCells(grid);
  // A rung read alone and not shown in error is drawn as its list computes.
  CVRKLadderCmtNMManager& list = ListOf(project);
  const CVRKBlockNmemonicData* first = list.GetBlockNmemonicDataFromIndex(0);
  if (rungs == 1 && list.GetBlockCount() == 2 && first->GetBlockError() == 0 && first->IsRungOK() != 0) {
    const QString drawn =
        kv::testing::GrammarDrawingDiffers(grid, first->GetBlockStartLineNo(), first->GetBlockEndLineNo(), lists[0]);
    if (!drawn.isEmpty()) Fail("drawn as it does not compute", drawn + QStringLiteral(" in ") + what);
  }

  const QString path = kv::fuzz::scratchFile(QStringLiteral("grammar.kvp"));
  Write(project, path, what);
  if (OpensDamaged(path, what)) Fail("the written file was called damaged", what);

  // One instruction of one rung changed.
  const int r = pick(rungs);
  int offset = 0;
  for (int k = 0; k < r; ++k) offset += static_cast<int>(lists[static_cast<std::size_t>(k)].size());
  const kv::testing::ListChange change = kv::testing::ChangeRandomInstruction(lists[static_cast<std::size_t>(r)], pick);
  if (change.list.isEmpty()) return 0;
  CVRKUsedDeviceEntity spare;
  if (!Apply(project, change, offset, spare)) return 0;
  Write(project, path, what);
  if (!OpensDamaged(path, what + QStringLiteral("with ") + change.what))
    Fail("a changed list opened silently", what + QStringLiteral("with ") + change.what + QStringLiteral(": ") +
                                                change.list.join(QLatin1Char(',')));
  return 0;
}
