/*
 * Answers both readings from one atomic pointer: an installed source is asked first, and while the
 * pointer is null the standard steady and system clocks answer.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>

namespace kv {

namespace {

std::atomic<const ClockSource*>& installed() {
  static std::atomic<const ClockSource*> source{nullptr};
  return source;
}

}  // namespace

qint64 tickCount() {
  if (const ClockSource* source = installed().load(std::memory_order_acquire)) return source->tickCount();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

qint64 currentTimeSeconds() {
  if (const ClockSource* source = installed().load(std::memory_order_acquire)) return source->currentTimeSeconds();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

// The exchange swaps and returns the old pointer in one atomic step, and its release half pairs
// with the acquire loads above.
const ClockSource* setClockSource(const ClockSource* source) {
  return installed().exchange(source, std::memory_order_acq_rel);
}

}  // namespace kv
