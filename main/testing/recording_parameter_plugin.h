#pragma once
// For tests of the project object: a parameter plug-in that records each
// call and answers as scripted, installed for the lifetime of the object.
//
//   kv::testing::ScopedParameterPlugin plugin;
//   plugin->result = false;        // the library "cannot be loaded"
//   plugin->write = [](const auto& call) { call.buffer[0] = 8; };

#include <QString>

#include <functional>
#include <memory>
#include <vector>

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

  std::vector<Call> calls;
  // Runs inside each call, before it answers; may write the buffers.
  std::function<void(const Call&)> write;
  bool result = true;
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

}  // namespace kv::testing
