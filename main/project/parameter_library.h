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
};

}  // namespace kv
