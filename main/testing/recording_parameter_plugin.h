#pragma once
// For tests of the project object: a parameter plug-in that records each
// call and answers as scripted, installed for the lifetime of the object.
//
//   kv::testing::ScopedParameterPlugin plugin;
//   plugin->result = false;        // the library "cannot be loaded"
//   plugin->write = [](const auto& call) { call.buffer[0] = 8; };
//   plugin->slotsCall = kv::ParameterCall::Done;   // readSlots gives `slotData`
//   plugin->slotData.count = 1;

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "main/project/parameter_library.h"
#include "main/project/parameter_plugin.h"

namespace kv::testing {

class RecordingParameterPlugin : public ParameterPlugin {
 public:
  struct Call {
    QString libraryName;
    unsigned char* buffer;
    unsigned char* buffer2;
    CVRKDeviceContainer* deviceMap;
    int series;
    int type;
    int* modified;
  };

  bool init(const QString& libraryName, unsigned char* buffer, unsigned char* buffer2,
            CVRKDeviceContainer* deviceMap, int series, int type, int* modified) override {
    calls.push_back({libraryName, buffer, buffer2, deviceMap, series, type, modified});
    if (write) write(calls.back());
    return result;
  }

  ParameterCall readSlots(const QString& libraryName, unsigned char* buffer, CVRKDeviceContainer* deviceMap,
                          int series, int type, int* modified, ParameterSlots& out) override {
    slotCalls.push_back({libraryName, buffer, nullptr, deviceMap, series, type, modified});
    if (write) write(slotCalls.back());
    out = slotsCall == ParameterCall::Done ? slotData : ParameterSlots();
    return slotsCall;
  }

  struct NameCall {
    QString libraryName;
    CVRKDeviceContainer* deviceMap;
    int series;
    int type;
    int moduleCode;
    QString input;
  };
  ParameterCall extModuleTypeName(const QString& libraryName, CVRKDeviceContainer* deviceMap, int series, int type,
                                  int moduleCode, const QString& input, QString* name, int* answer) override {
    nameCalls.push_back({libraryName, deviceMap, series, type, moduleCode, input});
    *answer = nameCall == ParameterCall::Done ? nameResult : 0;
    if (nameCall == ParameterCall::Done) *name = nameText;
    return nameCall;
  }

  std::vector<Call> calls;
  // Runs inside each Init (of init and readSlots), before it answers; may
  // write the buffers and the modified flag.
  std::function<void(const Call&)> write;
  bool result = true;

  // readSlots: the calls (buffer2 null), how they go and the slotData given.
  std::vector<Call> slotCalls;
  ParameterCall slotsCall = ParameterCall::NotLoaded;
  ParameterSlots slotData;

  // extModuleTypeName: the calls, how they go, the name and the answer.
  std::vector<NameCall> nameCalls;
  ParameterCall nameCall = ParameterCall::NotLoaded;
  QString nameText;
  int nameResult = 1;
};

class ScopedParameterPlugin {
 public:
  ScopedParameterPlugin() {
    auto plugin = std::make_unique<RecordingParameterPlugin>();
    plugin_ = plugin.get();
    previous_ = setParameterPlugin(std::move(plugin));
  }
  ~ScopedParameterPlugin() { setParameterPlugin(std::move(previous_)); }
  ScopedParameterPlugin(const ScopedParameterPlugin&) = delete;
  ScopedParameterPlugin& operator=(const ScopedParameterPlugin&) = delete;

  RecordingParameterPlugin* operator->() { return plugin_; }
  RecordingParameterPlugin& operator*() { return *plugin_; }

 private:
  RecordingParameterPlugin* plugin_;
  std::unique_ptr<ParameterPlugin> previous_;
};

// Installs the plug-in that loads the real parameter library by name, for
// the lifetime of the object.
class ScopedLibraryParameterPlugin {
 public:
  ScopedLibraryParameterPlugin() : previous_(setParameterPlugin(std::make_unique<LibraryParameterPlugin>())) {}
  ~ScopedLibraryParameterPlugin() { setParameterPlugin(std::move(previous_)); }
  ScopedLibraryParameterPlugin(const ScopedLibraryParameterPlugin&) = delete;
  ScopedLibraryParameterPlugin& operator=(const ScopedLibraryParameterPlugin&) = delete;

 private:
  std::unique_ptr<ParameterPlugin> previous_;
};

}  // namespace kv::testing
