/*
 * Calls the controller's parameter library through entry points looked up by name. Each method
 * loads the library into a local PluginLibrary, resolves what it needs before calling anything,
 * and lets the library go on return, so nothing the library owns may outlive the call. Slot data
 * is therefore copied into plain integers in ParameterSlots before it is handed back.
 */
#include "main/project/parameter_library.h"

#include "VRKParamData.h"
#include "VRKSlotInfo.h"
#include "VRKTovicPlcParamForm.h"
#include "platform/plugin_library.h"

namespace kv {

namespace {

// Reads the slots of the library's parameter data. The data's classes live
// in the library, which the program loads by name and never links, so the
// sanitizer's dynamic-type check has no type information for them here.
__attribute__((no_sanitize("vptr"))) void ReadParamDataSlots(const CVRKParamData& data, ParameterSlots& found) {
  // The count is stored as the data reports it and does not bound the loop below, which asks for
  // all 16 user slots.
  found.count = data.GetSlotCount();
  for (int i = 0; i < ParameterSlots::kUserSlots; ++i) {
    const CVRKSlotInfo* slot = data.GetUserSlotInfo(i);
    // A missing slot keeps exists false and zeros, because readSlots cleared the result first;
    // with only slot 2 present, user[2] alone is filled.
    if (slot == nullptr) continue;
    found.user[static_cast<std::size_t>(i)] = {true, slot->GetSlotNo(), slot->GetModuleCode(), slot->GetVersion()};
  }
  // The index is the module code itself: moduleVersions[5] holds the answer for code 5.
  for (int code = 0; code < ParameterSlots::kModuleCodes; ++code)
    found.moduleVersions[static_cast<std::size_t>(code)] = data.GetSlotModuleVersion(code, 0);
}

}  // namespace

bool LibraryParameterPlugin::init(const QString& libraryName, unsigned char* buffer, unsigned char* buffer2,
                                  CVRKDeviceContainer* deviceMap, int series, int type, int* modified) {
  PluginLibrary library(libraryName);
  if (!library.isLoaded()) return false;
  const auto initFn = library.entryPoint<ParamInitFn>("Init");
  const auto releaseFn = library.entryPoint<ParamReleaseDataFn>("ReleaseParamData");
  const auto deleteFn = library.entryPoint<ParamDeleteDataFn>("DeleteParamData");
  if (initFn == nullptr || releaseFn == nullptr || deleteFn == nullptr) return false;
  CVRKParamData* data = initFn(reinterpret_cast<char*>(buffer), reinterpret_cast<char*>(buffer2), deviceMap,
                               series, type, modified);
  // Only the buffers and the modified flag matter here, so the data is given back at once, release
  // before delete, while the library is still loaded.
  releaseFn();
  deleteFn(data);
  return true;
}

ParameterCall LibraryParameterPlugin::readSlots(const QString& libraryName, unsigned char* buffer,
                                                CVRKDeviceContainer* deviceMap, int series, int type, int* modified,
                                                ParameterSlots& found) {
  // Cleared before the first early return, so after a failed call the caller finds no slots
  // instead of those of an earlier read.
  found = ParameterSlots();
  PluginLibrary library(libraryName);
  if (!library.isLoaded()) return ParameterCall::NotLoaded;
  const auto initFn = library.entryPoint<ParamInitFn>("Init");
  if (initFn == nullptr) return ParameterCall::NoEntryPoint;
  const auto deleteFn = library.entryPoint<ParamDeleteDataFn>("DeleteParamData");
  if (deleteFn == nullptr) return ParameterCall::NoEntryPoint;
  CVRKParamData* data = initFn(reinterpret_cast<char*>(buffer), nullptr, deviceMap, series, type, modified);
  if (data == nullptr) return ParameterCall::NoData;
  ReadParamDataSlots(*data, found);
  // The data is the library's: it goes back while the library is loaded.
  deleteFn(data);
  return ParameterCall::Done;
}

// The result is zeroed before the library is loaded, so it must point to an int even when the call
// fails; the name is left untouched unless the entry point runs.
ParameterCall LibraryParameterPlugin::extModuleTypeName(const QString& libraryName, CVRKDeviceContainer* deviceMap,
                                                        int series, int type, int moduleCode, const QString& input,
                                                        QString* name, int* result) {
  *result = 0;
  PluginLibrary library(libraryName);
  if (!library.isLoaded()) return ParameterCall::NotLoaded;
  const auto nameFn = library.entryPoint<ParamGetExtModuleTypeNameFn>("GetExtModuleTypeName");
  if (nameFn == nullptr) return ParameterCall::NoEntryPoint;
  const QString copy = input;
  *result = nameFn(deviceMap, series, type, moduleCode, &copy, name);
  return ParameterCall::Done;
}

}  // namespace kv
