#pragma once
// A clock under the test's control, installed for the lifetime of the object:
// the tick and the wall-clock time stand still until the test sets or
// advances them.

#include <atomic>

#include "platform/clock.h"

namespace kv::testing {

class ScopedClock : public ClockSource {
 public:
  explicit ScopedClock(qint64 tick = 0, qint64 seconds = 0);
  ~ScopedClock() override;
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

  void setTick(qint64 milliseconds) { tick_ = milliseconds; }
  void setTime(qint64 seconds) { timeMs_ = seconds * 1000; }
  // Moves the tick and the wall-clock time on together.
  void advance(qint64 milliseconds) {
    tick_ += milliseconds;
    timeMs_ += milliseconds;
  }

  qint64 tickCount() const override { return tick_; }
  qint64 currentTimeSeconds() const override;

 private:
  std::atomic<qint64> tick_;
  std::atomic<qint64> timeMs_;
  const ClockSource* previous_;
};

}  // namespace kv::testing
