#pragma once
// Instruction definitions for the catalogue's tests: filled from a row of the
// compiled-in table in the catalogue's order, or from hand-written texts.

#include <QString>

#include <memory>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/VRKAppCommandTable.h"
#include "foundation/device_map/testing/operand_fixture.h"

namespace appcmd_test {

inline QString L(const char* text) { return QString::fromLatin1(text); }

// The table row with that code; null when there is none.
inline const VRK_APP_COMMAND_INFO* RowById(quint16 id) {
  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows())
    if (row.wID == id) return &row;
  return nullptr;
}

// A definition filled from a table row by the catalogue.
inline std::unique_ptr<CVRKAppCommandEntity> FromRow(const VRK_APP_COMMAND_INFO& row) {
  return CVRKAppCommand::CreateEntity(row);
}

// A definition made from texts alone.
inline std::unique_ptr<CVRKAppCommandEntity> Definition(const char* types, const char* useForDevice,
                                                        const char* constRange = "") {
  auto e = std::make_unique<CVRKAppCommandEntity>();
  e->SetName(L("TEST"));
  e->SetOpSize(static_cast<int>(qstrlen(types)));
  e->SetOperandType(L(types));
  e->SetUseForDevice(L(useForDevice));
  e->SetConstRange(L(constRange));
  return e;
}

}  // namespace appcmd_test
