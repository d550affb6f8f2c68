// The leak check that ends every sanitizer-built test program survives the
// thread-local blocks of libraries loaded at run time (Qt's plug-ins and
// what they load, the program's own plug-ins).
//
// Up to GCC 13 the sanitizer runtime watches __tls_get_addr and takes a
// dynamic thread-local block that starts 16 bytes into a page for the block
// of an old glibc with a header before it: it reads the two words before the
// block (the allocator's own chunk header) as the block's start and size,
// and the leak check then scans that wild range and dies ("Tracer caught
// signal 11", "LeakSanitizer has encountered a fatal error"). Where a block
// lands depends on every allocation made before it, so the crash came and
// went with the layout of a program. The tests run with
// intercept_tls_get_addr=0 (cmake/KvHelpers.cmake, platform/testing/
// test_main.cpp): the runtime records no dynamic blocks, and the check scans
// the threads' static thread-local areas only. Here a block is made to start
// 16 bytes into a page and the check runs.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/plugin_library.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using ThreadLocalOf = long* (*)();

// A thread that makes its block of the library's thread-local value right
// after a small allocation that ends 16 bytes before a page end (small
// allocations of one size follow each other in the allocator's runs, so the
// block, of that size too, usually starts 16 bytes into the next page), and
// stays until released.
class BlockThread {
 public:
  explicit BlockThread(ThreadLocalOf threadLocal) : thread_([this, threadLocal] { Run(threadLocal); }) {}
  ~BlockThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  BlockThread(const BlockThread&) = delete;
  BlockThread& operator=(const BlockThread&) = delete;

  // Where the block starts in its page, once the thread made it.
  std::uintptr_t PageOffset() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return made_; });
    return block_ % 4096;
  }

 private:
  void Run(ThreadLocalOf threadLocal) {
    std::vector<void*> held;
    held.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
      void* p = std::malloc(sizeof(long));
      held.push_back(p);
      if (reinterpret_cast<std::uintptr_t>(p) % 4096 == 4096 - 16) break;
    }
    const auto block = reinterpret_cast<std::uintptr_t>(threadLocal());
    std::unique_lock<std::mutex> lock(mutex_);
    block_ = block;
    made_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    for (void* p : held) std::free(p);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool made_ = false;
  bool released_ = false;
  std::uintptr_t block_ = 0;
  std::thread thread_;
};

TEST(LeakCheck, SurvivesADynamicThreadLocalBlockStarting16BytesIntoAPage) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a build without AddressSanitizer has no leak check";
#else
  kv::PluginLibrary library(QStringLiteral("kvtestplugin"));
  ASSERT_TRUE(library.isLoaded()) << library.errorString().toStdString();
  const auto threadLocal = library.entryPoint<ThreadLocalOf>("kvTestPluginThreadLocal");
  ASSERT_NE(threadLocal, nullptr);
  bool placed = false;
  for (int attempt = 0; attempt < 16 && !placed; ++attempt) {
    BlockThread thread(threadLocal);
    if (thread.PageOffset() != 16) continue;
    placed = true;
    // What the check at the program's end does, now, with the block's thread alive.
    __lsan_do_recoverable_leak_check();
  }
  ASSERT_TRUE(placed) << "no thread-local block started 16 bytes into a page";
#endif
}

}  // namespace
