#include "main/project/parameter_library.h"

#include "VRKParamData.h"
#include "VRKTovicPlcParamForm.h"
#include "platform/plugin_library.h"

namespace kv {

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
  releaseFn();
  deleteFn(data);
  return true;
}

}  // namespace kv
