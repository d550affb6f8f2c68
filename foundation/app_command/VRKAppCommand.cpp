/*
 * Builds and searches a project's instruction catalogue and passes changes of the frequently used
 * list on to its manager. Create gets that list ready first, because each definition takes its
 * mark from it while the table rows are turned into entities. m_entries owns the definitions and
 * m_arrayCommand holds the same pointers in the same order, so the two must change together. The
 * analysis state points into m_entries through m_pCurrent, so it has to be cleared before the
 * definitions go.
 */
#include "foundation/app_command/VRKAppCommand.h"

#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/VRKAppCommandOperand.h"
#include "foundation/app_command/VRKAppCommandTable.h"
#include "foundation/app_command/VRKDrawAttr.h"
#include "foundation/app_command/VRKInstructionCode.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"

namespace {

using VRKInstructionCode::kFCALL;
using VRKInstructionCode::kFUNC;

// A linear search, run once for each table row; an empty list matches nothing.
bool listed(const CWordArray& ids, quint16 id) {
  for (int i = 0; i < ids.GetSize(); ++i) {
    if (ids.GetAt(i) == id) return true;
  }
  return false;
}

}  // namespace

CVRKAppCommand::CVRKAppCommand() = default;

CVRKAppCommand::~CVRKAppCommand() {
  // The analysis state goes first, as m_pCurrent points at a definition that ClearEntries
  // destroys.
  ClearCheckData();
  ClearEntries();
}

void CVRKAppCommand::ClearEntries() {
  // The plain pointers go before their owners, so the array does not hold destroyed definitions.
  m_arrayCommand.RemoveAll();
  m_entries.clear();
}

int CVRKAppCommand::Create(const CWordArray* ids, CVRKDeviceContainer* map) {
  m_pDeviceMap = map;
  if (!m_pManyUse) {
    m_pManyUse = std::make_unique<CVRKManyUseManager>();
    m_pManyUse->Load();
  }
  m_pDrawAttr = std::make_unique<CVRKDrawAttr>(this);
  m_pDrawAttr->Create(QString());
  // The analysis state may point at definitions of an earlier build.
  ClearCheckData();
  ClearEntries();
  InitializedAppCommand(ids);
  return 0;
}

void CVRKAppCommand::SetManyUseManager(std::unique_ptr<CVRKManyUseManager> manager) {
  m_pManyUse = std::move(manager);
}

std::unique_ptr<CVRKAppCommandEntity> CVRKAppCommand::CreateEntity(const VRK_APP_COMMAND_INFO& row) {
  // The operand count goes in before the type letters, and the letters
  // before the ranges, which start from the types' defaults.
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

void CVRKAppCommand::InitializedAppCommand(const CWordArray* ids) {
  if (ids == nullptr) return;
  // The row with a negative group ends the table. Rows are appended to what is there, so the
  // entries must be cleared beforehand for a fresh catalogue, as Create does.
  for (const VRK_APP_COMMAND_INFO* row = VRKAppCommandTable(); row->nGroup >= 0; ++row) {
    if (!listed(*ids, row->wID)) continue;
    std::unique_ptr<CVRKAppCommandEntity> e = CreateEntity(*row);
    e->SetManyUseCommand(m_pManyUse ? m_pManyUse->IsManyUseCommand(row->wID) : 0);
    // The plain pointer is taken before the move, which leaves e empty.
    m_arrayCommand.Add(e.get());
    m_entries.push_back(std::move(e));
  }
}

CVRKAppCommandEntity* CVRKAppCommand::Find(const QString& name, int operandCount) {
  // Tells the two failures apart for the error text. The search goes on after a count mismatch,
  // because a later definition may carry the same name with the wanted count.
  bool named = false;
  for (const auto& e : m_entries) {
    if (name != e->GetName() && name != e->GetDisplayName()) continue;
    named = true;
    const quint16 id = e->GetID();
    // The number of arguments depends on the function called, so it is checked later against the
    // label record, in CheckOperandCount.
    if (id == kFCALL || id == kFUNC) return e.get();
    if (e->GetOpSize() == operandCount) return e.get();
  }
  m_strLastError = named ? QStringLiteral("The operand you input is incorrect.")
                         : name + QStringLiteral(" This instruction is unable to use. ");
  return nullptr;
}

CVRKAppCommandEntity* CVRKAppCommand::Find(quint16 id) const {
  for (const auto& e : m_entries) {
    if (e->GetID() == id) return e.get();
  }
  return nullptr;
}

CVRKAppCommandEntity* CVRKAppCommand::GetAppCommandEntity(int i) const {
  return static_cast<CVRKAppCommandEntity*>(m_arrayCommand.GetAt(i));
}

int CVRKAppCommand::AddManyUseCommand(int id, const QString& name) {
  return m_pManyUse ? m_pManyUse->Add(id, name) : 0;
}

int CVRKAppCommand::DeleteManyUseCommand(int id) { return m_pManyUse ? m_pManyUse->Delete(id) : 0; }

int CVRKAppCommand::DeleteAllManyUseCommand() {
  // The marks follow the list: they stay when the file cannot be deleted.
  if (m_pManyUse && !m_pManyUse->DeleteAll()) return 0;
  for (const auto& e : m_entries) e->SetManyUseCommand(0);
  return 1;
}
