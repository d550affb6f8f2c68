/*
 * Holds the installed parameter plug-in in one static slot that starts empty, so callers must
 * check parameterPlugin() for null before using it.
 */
#include "main/project/parameter_plugin.h"

namespace kv {

namespace {

std::unique_ptr<ParameterPlugin>& pluginSlot() {
  static std::unique_ptr<ParameterPlugin> plugin;
  return plugin;
}

}  // namespace

std::unique_ptr<ParameterPlugin> setParameterPlugin(std::unique_ptr<ParameterPlugin> plugin) {
  std::unique_ptr<ParameterPlugin> previous = std::move(pluginSlot());
  pluginSlot() = std::move(plugin);
  return previous;
}

ParameterPlugin* parameterPlugin() { return pluginSlot().get(); }

}  // namespace kv
