/*
 * Swaps itself in as the clock source and restores the previous one, so instances must nest.
 */
#include "platform/testing/scoped_clock.h"

namespace kv::testing {

ScopedClock::ScopedClock(qint64 tick, qint64 seconds)
    : tick_(tick), timeMs_(seconds * 1000), previous_(setClockSource(this)) {}

ScopedClock::~ScopedClock() { setClockSource(previous_); }

qint64 ScopedClock::currentTimeSeconds() const {
  // Whole seconds, rounded down also before 1970.
  const qint64 ms = timeMs_;
  // -1 ms gives -((1 + 999) / 1000) = -1, not 0.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace kv::testing
