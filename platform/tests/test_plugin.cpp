// A library for the loader's tests: two exported functions.

extern "C" int kvTestPluginTwice(int value) { return 2 * value; }

extern "C" const char* kvTestPluginName() { return "kvtestplugin"; }

// Counts its calls from 1 for as long as the module stays loaded.
extern "C" int kvTestPluginCalls() {
  static int calls = 0;
  return ++calls;
}
