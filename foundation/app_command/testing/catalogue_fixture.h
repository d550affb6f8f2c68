#pragma once
// A catalogue with the whole instruction table (or a chosen code list) over
// the small operand controller, its own frequently-used file in a temporary
// folder and a label manager.

#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/testing/app_command_fixture.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"

namespace appcmd_test {

inline CWordArray AllIds() {
  CWordArray ids;
  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) ids.Add(row.wID);
  return ids;
}

inline CWordArray Ids(std::initializer_list<quint16> list) {
  CWordArray ids;
  for (quint16 id : list) ids.Add(id);
  return ids;
}

struct Catalogue {
  explicit Catalogue(int series = 100, const CWordArray& ids = AllIds()) : c(series) {
    cmd.SetManyUseManager(std::make_unique<CVRKManyUseManager>(ManyUseFile()));
    cmd.Create(&ids, &c.map);
    cmd.SetLabelManager(&labels);
  }

  QString ManyUseFile() const { return dir.filePath(QStringLiteral("MNUSECMD.BIN")); }

  // A label or user function with the given number, name and operand kinds
  // (0 bit, 1 word).
  CVRKLadderLabelData* AddLabel(int number, const char* name, std::initializer_list<int> kinds = {}) {
    auto label = std::make_unique<CVRKLadderLabelData>();
    label->name = L(name);
    label->operandCount = static_cast<int>(kinds.size());
    for (int kind : kinds) label->operandKinds.Add(static_cast<quint16>(kind));
    label->userFunc = kinds.size() > 0 ? 1 : 0;
    CVRKLadderLabelData* added = label.get();
    labels.AddLabel(number, std::move(label));
    return added;
  }

  QTemporaryDir dir;
  devmap_test::OperandController c;
  CVRKLadderLabelManager labels;
  CVRKAppCommand cmd;
};

}  // namespace appcmd_test
