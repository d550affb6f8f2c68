#pragma once
// A timed pass that starts with cold caches: a small program would otherwise
// stay in the processor's caches between passes while a large one cannot,
// and a ratio of the two would measure the cache size instead of the work.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace kv::bench {

// Touches 64 MiB (more than the caches hold) outside the timing.
inline void EvictCaches(benchmark::State& state) {
  static std::vector<char> buffer(std::size_t{64} << 20);
  state.PauseTiming();
  for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<char>(buffer[i] + 1);
  benchmark::ClobberMemory();
  state.ResumeTiming();
}

}  // namespace kv::bench
