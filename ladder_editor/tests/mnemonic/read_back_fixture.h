#pragma once
// A fresh project's list and ladder over the test catalogue, ready to read
// programs back as from the controller, for the rebuilder's tests.

#include <QString>
#include <QStringList>

#include <memory>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_read_back.h"

namespace rebuild_test {

struct ReadBack {
  ReadBack() {
    nm.SetVRKLadderCmtManager(grid.get());
    nm.SetAppCommand(&cat.cmd);
    nm.SetDeviceContainer(&cat.c.map);
  }
  QString Upload(const QStringList& list) { return kv::testing::UploadList(nm, cat.cmd, list); }
  // The list read into a program whose first `lines` lines are emptied
  // first, so that one fixture serves many read-backs.
  QString Read(const QStringList& list, int lines) {
    kv::testing::ClearProgram(nm, *grid, lines);
    return Upload(list);
  }
  QString Fault(const QStringList& list) { return kv::testing::ReadBackFault(nm, *grid, list); }
  // Whether the program read holds a rung the ladder shows as an error.
  bool ShowsAnError() const {
    auto& list = const_cast<CVRKLadderCmtNMManager&>(nm);
    for (int b = 0; b < list.GetBlockCount(); ++b) {
      const CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(b);
      if (block->GetBlockKind() == CVRKBlockNmemonicData::kKindRung &&
          (block->GetBlockError() != 0 || block->IsRungOK() == 0))
        return true;
    }
    return false;
  }
  // The first rung's lines, for a failure message.
  QString Drawing() const {
    const CVRKBlockNmemonicData* rung = const_cast<CVRKLadderCmtNMManager&>(nm).GetBlockNmemonicDataFromIndex(0);
    if (rung == nullptr) return QStringLiteral("(no rung)");
    return kv::testing::DrawnLines(*grid, rung->GetBlockStartLineNo(), rung->GetBlockEndLineNo());
  }

  appcmd_test::Catalogue cat;
  std::unique_ptr<CVRKLadderCmtManager> grid = kv::testing::MakeProgramGrid();
  CVRKLadderCmtNMManager nm;
};

}  // namespace rebuild_test
