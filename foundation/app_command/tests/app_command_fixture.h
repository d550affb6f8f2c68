#pragma once
// Instruction definitions for the catalogue's tests: filled from a row of the
// compiled-in table in the catalogue's order, or from hand-written texts.

#include <QString>

#include <memory>

#include "../../device_map/tests/operand_fixture.h"
#include "VRKAppCommandEntity.h"
#include "VRKAppCommandTable.h"

namespace appcmd_test {

inline QString L(const char* text) { return QString::fromLatin1(text); }

// The table row with that code; null when there is none.
inline const VRK_APP_COMMAND_INFO* RowById(quint16 id) {
  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows())
    if (row.wID == id) return &row;
  return nullptr;
}

// A definition filled from a table row the way the catalogue fills it.
inline std::unique_ptr<CVRKAppCommandEntity> FromRow(const VRK_APP_COMMAND_INFO& row) {
  auto e = std::make_unique<CVRKAppCommandEntity>();
  e->SetGroupCode(static_cast<quint16>(row.nGroup));
  e->SetDrawKind(row.nDrawKind);
  e->SetLadderCode(row.nLadderCode);
  e->SetLadderFlag(row.nLadderFlag);
  e->SetAppCode(row.nAppCode);
  e->SetCommandType(row.wCommandType);
  e->SetIsOutputDevice(row.bIsOutput);
  e->SetIsOnlyThisCommand(row.bOnlyThis);
  e->SetID(row.wID);
  e->SetName(VRKAppCommandText(row.szName));
  e->SetDesc(VRKAppCommandText(row.szDesc));
  e->SetOpSize(row.wOpSize);
  e->SetSyntax(VRKAppCommandText(row.szSyntax));
  e->SetOperandType(VRKAppCommandText(row.szOperandType));
  e->SetPointerType(VRKAppCommandText(row.szPointerType));
  e->SetUseForDevice(VRKAppCommandText(row.szUseForDevice));
  e->SetStep(row.wStep);
  e->SetStepOptionString(VRKAppCommandText(row.szStepOption));
  e->SetConstRange(VRKAppCommandText(row.szConstRange));
  return e;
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
