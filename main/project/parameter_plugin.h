#pragma once
// The parameter plug-in as a new project uses it: fill the project's two
// parameter buffers with the controller's default parameters.
//
// The program installs the implementation that loads the controller's
// parameter library by its stored name and calls its entry points. Until
// one is installed a new project's buffers stay zero and nothing is shown.

#include <QString>

#include <memory>

class CVRKDeviceContainer;

namespace kv {

class ParameterPlugin {
 public:
  virtual ~ParameterPlugin() = default;
  // Loads the library named `libraryName` (the controller description's
  // parameter library) and lets it fill `buffer` and `buffer2` (16,384 bytes
  // each) for the controller (series, type) of the device map; the library
  // may set `*modified`. False when the library cannot be loaded or lacks an
  // entry point.
  virtual bool init(const QString& libraryName, unsigned char* buffer, unsigned char* buffer2,
                    CVRKDeviceContainer* deviceMap, int series, int type, int* modified) = 0;
};

// Replaces the plug-in in use and returns the previous one (null: none).
std::unique_ptr<ParameterPlugin> setParameterPlugin(std::unique_ptr<ParameterPlugin> plugin);
// The installed plug-in, or null.
ParameterPlugin* parameterPlugin();

}  // namespace kv
