#pragma once
// The parameter plug-in as a new project uses it: fill the project's two
// parameter buffers with the controller's default parameters.
//
// The program installs the implementation that loads the controller's
// parameter library by its stored name and calls its entry points. Until
// one is installed a new project's buffers stay zero and nothing is shown.

#include <QString>

#include <array>
#include <memory>

class CVRKDeviceContainer;

namespace kv {

// How a call into the parameter library went.
enum class ParameterCall {
  Done,
  NotLoaded,     // the library cannot be loaded
  NoEntryPoint,  // the library lacks the entry point
  NoData         // Init gave no parameter data
};

// The extension slots of a project's parameters as the library's parameter
// data gives them.
struct ParameterSlots {
  struct Slot {
    bool exists = false;
    int slotNo = 0;
    int moduleCode = 0;
    int version = 0;
  };
  static constexpr int kUserSlots = 16;
  static constexpr int kModuleCodes = 256;
  int count = 0;                              // the data's slot count
  std::array<Slot, kUserSlots> user{};         // user slots 0 to 15
  std::array<int, kModuleCodes> moduleVersions{};  // the version the data gives each module code
};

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

  // Loads the library, runs Init over `buffer` alone (no second buffer) and
  // reads the extension slots of the data it gives into `found`; the data is
  // deleted before the library is freed. Init may set `*modified`.
  virtual ParameterCall readSlots(const QString& libraryName, unsigned char* buffer, CVRKDeviceContainer* deviceMap,
                                  int series, int type, int* modified, ParameterSlots& found) {
    (void)libraryName, (void)buffer, (void)deviceMap, (void)series, (void)type, (void)modified, (void)found;
    return ParameterCall::NotLoaded;
  }
  // Loads the library and asks "GetExtModuleTypeName" for the name of the
  // module version `input` names; `*result` gets the call's answer.
  virtual ParameterCall extModuleTypeName(const QString& libraryName, CVRKDeviceContainer* deviceMap, int series,
                                          int type, int moduleCode, const QString& input, QString* name,
                                          int* result) {
    (void)libraryName, (void)deviceMap, (void)series, (void)type, (void)moduleCode, (void)input, (void)name;
    *result = 0;
    return ParameterCall::NotLoaded;
  }
};

// Replaces the plug-in in use and returns the previous one (null: none).
std::unique_ptr<ParameterPlugin> setParameterPlugin(std::unique_ptr<ParameterPlugin> plugin);
// The installed plug-in, or null.
ParameterPlugin* parameterPlugin();

}  // namespace kv
