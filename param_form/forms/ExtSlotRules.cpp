/*
 * Decides how extension slot rows map to modules, versions and records, without changing a record
 * itself. The decision functions return a step for the caller to carry out, NewRecord builds a
 * record, and the lookups find modules and versions by code or version word.
 */
#include "param_form/forms/ExtSlotRules.h"

#include "VRKModuleInfo.h"
#include "VRKParamData.h"
#include "VRKSlotInfo.h"
#include "VRKVersionInfo.h"

namespace kv::ext_slot {

std::vector<CVRKModuleInfo*> Catalogue(const CVRKParamData& data) {
  std::vector<CVRKModuleInfo*> modules;
  for (int code = 0; code < CVRKParamData::kModuleCodeCount; ++code) {
    // Codes without a module are skipped, so a position in the result is not a module code.
    if (CVRKModuleInfo* module = data.GetModule(code)) modules.push_back(module);
  }
  return modules;
}

int VersionIndex(const CVRKModuleInfo& module, unsigned short versionWord) {
  if (module.GetSize() == 0) return -1;
  for (int i = 0; i < module.GetSize(); ++i) {
    const CVRKVersionInfo* version = module.GetVersion(i);
    if (version != nullptr && version->GetVersion() == versionWord) return i;
  }
  // An unknown version word falls back to the first entry; FindVersion returns null instead, for
  // callers that must tell the difference.
  return 0;
}

CVRKVersionInfo* FindVersion(const CVRKModuleInfo& module, unsigned short versionWord) {
  for (int i = 0; i < module.GetSize(); ++i) {
    CVRKVersionInfo* version = module.GetVersion(i);
    if (version != nullptr && version->GetVersion() == versionWord) return version;
  }
  return nullptr;
}

SettingsStep SettingsDecision(const CVRKVersionInfo* selected, const CVRKSlotInfo* record) {
  if (selected == nullptr) return SettingsStep::Nothing;
  if (record == nullptr) return SettingsStep::New;
  // Module codes alone are compared, so a record of the same module with another version word is
  // still cloned.
  return record->GetModuleCode() == selected->GetModuleCode() ? SettingsStep::Clone : SettingsStep::Ask;
}

CommitStep CommitDecision(const CVRKVersionInfo* shownVersion, const CVRKSlotInfo* record, bool recordModuleKnown,
                          bool moduleListChanged) {
  if (shownVersion == nullptr) {
    if (record == nullptr) return CommitStep::Keep;
    // With an unknown module, an empty selection does not mean the user cleared the row, so the
    // record survives until the module list is used.
    if (!recordModuleKnown && !moduleListChanged) return CommitStep::Keep;
    return CommitStep::Delete;
  }
  // An existing record is kept without comparing its version with the one shown.
  return record == nullptr ? CommitStep::MakeDefault : CommitStep::Keep;
}

std::unique_ptr<CVRKSlotInfo> NewRecord(int slot, const CVRKVersionInfo& version, CVRKDeviceContainer* map) {
  return std::make_unique<CVRKSlotInfo>(slot, version.GetModuleCode(), version.GetVersion(), map);
}

QString SlotText(const CVRKParamData& data, int slot, const CVRKSlotInfo* record) {
  // Slots count from 0 but are shown from 1, padded to two digits: slot 0 gives "[01] " and slot
  // 15 gives "[16] ".
  QString text = QStringLiteral("[%1] ").arg(slot + 1, 2, 10, QLatin1Char('0'));
  if (record != nullptr) {
    if (const CVRKModuleInfo* module = data.GetModule(record->GetModuleCode())) text += module->GetName();
  }
  return text;
}

}  // namespace kv::ext_slot
