// A library for the loader's tests: exported functions, a call counter that
// lives as long as the module stays loaded, and a thread-local value for the leak check's test (a library loaded at run time
// gets a dynamic thread-local block for each thread that uses it).

extern "C" int kvTestPluginTwice(int value) { return 2 * value; }

extern "C" const char* kvTestPluginName() { return "kvtestplugin"; }

// Counts its calls from 1 for as long as the module stays loaded.
extern "C" int kvTestPluginCalls() {
  static int calls = 0;
  return ++calls;
}

namespace {
thread_local long perThread = 0;
}  // namespace

// The calling thread's value, its block made at the thread's first call.
extern "C" long* kvTestPluginThreadLocal() { return &perThread; }
