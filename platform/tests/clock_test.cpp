/*
 * Checks the platform clock first against real time, then through ScopedClock, where tick and time
 * are exact numbers.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/testing/scoped_clock.h"

namespace {

using kv::testing::ScopedClock;

TEST(Clock, SystemTickIsMonotonicMilliseconds) {
  const qint64 first = kv::tickCount();
  const qint64 second = kv::tickCount();
  EXPECT_GE(second, first);
  EXPECT_GE(kv::millisecondsSince(first), 0);
  EXPECT_GT(kv::currentTimeSeconds(), 1'600'000'000);  // after September 2020
}

TEST(Clock, OverrideSetsAndAdvancesThenGivesWayAgain) {
  const qint64 realTime = kv::currentTimeSeconds();
  {
    ScopedClock clock(5'000, 1'800'000'000);
    EXPECT_EQ(kv::tickCount(), 5'000);
    EXPECT_EQ(kv::currentTimeSeconds(), 1'800'000'000);
    clock.advance(2'500);
    EXPECT_EQ(kv::tickCount(), 7'500);
    // 2,500 ms past 1,800,000,000 s is 1,800,000,002.5 s, read as whole seconds.
    EXPECT_EQ(kv::currentTimeSeconds(), 1'800'000'002);
    clock.setTick(100);
    clock.setTime(42);
    EXPECT_EQ(kv::tickCount(), 100);
    EXPECT_EQ(kv::currentTimeSeconds(), 42);
    {
      ScopedClock inner(1);
      EXPECT_EQ(kv::tickCount(), 1);
    }
    // The inner clock's destructor put the outer one back, with its tick still at 100.
    EXPECT_EQ(kv::tickCount(), 100);
  }
  // Real time answers again; the 42 set above would fail here.
  EXPECT_GE(kv::currentTimeSeconds(), realTime);
}

TEST(Clock, ElapsedIsRightAcrossThe32BitBoundary) {
  // This start is 256 below 2^32, so advancing by 512 ends 256 past it.
  ScopedClock clock(0xFFFF'FF00LL);
  const qint64 then = kv::tickCount();
  clock.advance(0x200);
  EXPECT_EQ(kv::tickCount(), 0x1'0000'0100LL);
  EXPECT_EQ(kv::millisecondsSince(then), 0x200);
  // An interval due after 60 s is not due early because the low 32 bits wrapped.
  EXPECT_LT(kv::millisecondsSince(then), 60'000);
  clock.advance(60'000);
  EXPECT_GE(kv::millisecondsSince(then), 60'000);
}

}  // namespace
