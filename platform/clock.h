#pragma once
// The clock the system reads: a monotonic millisecond tick for intervals and
// the wall-clock time in seconds.
//
// Intervals are measured as `tickCount() - then` on the 64-bit tick, so they
// stay right however long the program runs. Tests replace the clock with
// kv::testing::ScopedClock.

#include <QtGlobal>

namespace kv {

// Milliseconds on a monotonic clock (from an arbitrary start, never going
// back).
qint64 tickCount();

// Milliseconds passed since the tick `then`.
inline qint64 millisecondsSince(qint64 then) { return tickCount() - then; }

// Seconds since 1970-01-01 00:00 UTC.
qint64 currentTimeSeconds();

// A replacement for the clock. Installed for tests only.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual qint64 tickCount() const = 0;
  virtual qint64 currentTimeSeconds() const = 0;
};

// Installs `source` (not owned; null restores the system clock) and returns
// the one installed before.
const ClockSource* setClockSource(const ClockSource* source);

}  // namespace kv
