// A library for the loader's tests: two exported functions.

extern "C" int kvTestPluginTwice(int value) { return 2 * value; }

extern "C" const char* kvTestPluginName() { return "kvtestplugin"; }
