#pragma once
// The parameter plug-in behind the project's seam: the controller's parameter
// library, loaded by its stored name for each use and freed after it.

#include "main/project/parameter_plugin.h"

namespace kv {

class LibraryParameterPlugin : public ParameterPlugin {
 public:
  // Loads the library, finds "Init", "ReleaseParamData" and "DeleteParamData"
  // in this order, runs Init, hands the data back and frees the library.
  // False (nothing called) when the library cannot be loaded or lacks one of
  // the three.
  bool init(const QString& libraryName, unsigned char* buffer, unsigned char* buffer2,
            CVRKDeviceContainer* deviceMap, int series, int type, int* modified) override;
  // Init with no second buffer, then the data's slot count, user slots and
  // module versions; the data goes back through "DeleteParamData" before the
  // library is freed. NoEntryPoint (nothing called) when the library lacks
  // "Init" or "DeleteParamData".
  ParameterCall readSlots(const QString& libraryName, unsigned char* buffer, CVRKDeviceContainer* deviceMap,
                          int series, int type, int* modified, ParameterSlots& found) override;
  ParameterCall extModuleTypeName(const QString& libraryName, CVRKDeviceContainer* deviceMap, int series, int type,
                                  int moduleCode, const QString& input, QString* name, int* result) override;
};

}  // namespace kv
