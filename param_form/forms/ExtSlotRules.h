#pragma once
// The rules of the EXTENSION form and the slot copy dialog, apart from their
// widgets: the control ids of the sixteen rows, the module catalogue in code
// order, which version a record selects, and the decisions of "Settings" and
// of the commit.
//
// Row r (1 to 16) shows user slot r - 1; a record made from row r gets slot
// number r - 1. Lists show slots as "[%02d]" of r.

#include <QString>

#include <array>
#include <memory>
#include <vector>

class CVRKDeviceContainer;
class CVRKModuleInfo;
class CVRKParamData;
class CVRKSlotInfo;
class CVRKVersionInfo;

namespace kv::ext_slot {

inline constexpr int kRows = 16;

struct RowIds {
  int module;
  int version;
  int settings;
  int uploadedModule;
  int uploadedVersion;
  int uploadedSettings;
};

inline constexpr std::array<RowIds, kRows> kRowIds{{
    {2036, 2037, 1003, 1048, 1002, 1064}, {1008, 1023, 1004, 1049, 1005, 1065},
    {1009, 1024, 1034, 1050, 1006, 1066}, {1010, 1025, 1035, 1051, 1007, 1067},
    {1011, 1026, 1036, 1052, 1053, 1068}, {1012, 1027, 1037, 1054, 1055, 1069},
    {1013, 1028, 1038, 1056, 1057, 1070}, {1014, 1029, 1039, 1058, 1059, 1071},
    {1015, 1030, 1040, 1060, 1061, 1072}, {1016, 1031, 1041, 1062, 1063, 1073},
    {1017, 1032, 1042, 1084, 1085, 1074}, {1018, 1033, 1043, 1086, 1087, 1075},
    {1019, 1080, 1044, 1088, 1089, 1076}, {1020, 1081, 1045, 1090, 1091, 1077},
    {1021, 1082, 1046, 1092, 1093, 1078}, {1022, 1083, 1047, 1094, 1095, 1079},
}};

inline const QString kNone = QStringLiteral("[NONE]");
inline const QString kInconsistent =
    QStringLiteral("This module is inconsistent with previously set information. Do you want to newly write?");

// The catalogue's modules in code order 0 to 255.
std::vector<CVRKModuleInfo*> Catalogue(const CVRKParamData& data);

// The index of the module's version with that version word; the first
// version (0) when none has it; -1 for a module without versions.
int VersionIndex(const CVRKModuleInfo& module, unsigned short versionWord);

// The version of the module with that version word; null when none has it.
CVRKVersionInfo* FindVersion(const CVRKModuleInfo& module, unsigned short versionWord);

// "Settings" of a user row: what the I/O contact dialog works on.
enum class SettingsStep {
  Nothing,  // no version selected
  Clone,    // a clone of the slot's record (same module)
  Ask,      // the slot holds another module: ask before a new record
  New,      // a new record (empty slot)
};
SettingsStep SettingsDecision(const CVRKVersionInfo* selected, const CVRKSlotInfo* record);

// The commit of one user row.
enum class CommitStep {
  Keep,         // the record (or the empty slot) stays
  Delete,       // the record is deleted and the slot emptied
  MakeDefault,  // a new record of the shown version is stored
};
// `shownVersion` is the selected version (null without a selection);
// `recordModuleKnown` whether the catalogue has the record's module;
// `moduleListChanged` whether the user chose in the row's module list since
// the form was filled. A record whose module the catalogue lacks stays until
// the user changes the row.
CommitStep CommitDecision(const CVRKVersionInfo* shownVersion, const CVRKSlotInfo* record, bool recordModuleKnown,
                          bool moduleListChanged);

// A new record for a slot: the version's module code and version word, every
// setting at its default.
std::unique_ptr<CVRKSlotInfo> NewRecord(int slot, const CVRKVersionInfo& version, CVRKDeviceContainer* map);

// "[%02d] " with slot + 1, then the record's module name (nothing without a
// record or when the catalogue lacks its module).
QString SlotText(const CVRKParamData& data, int slot, const CVRKSlotInfo* record);

}  // namespace kv::ext_slot
