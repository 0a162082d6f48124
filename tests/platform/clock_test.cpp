/*
 * Checks that LocalNow's fields lie in calendar ranges, that TickCount advances by at least a
 * slept interval, and that SetErrorMode returns the mode it replaces.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace brenvoll::platform {
namespace {

TEST(ClockTest, LocalNowIsAValidTime) {
  const LocalTime t = LocalNow();
  EXPECT_GE(t.year, 2024);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.minute >= 0 && t.minute <= 59);
  EXPECT_TRUE(t.second >= 0 && t.second <= 59);
  EXPECT_TRUE(t.millisecond >= 0 && t.millisecond <= 999);
}

TEST(ClockTest, TickCountAdvancesInMilliseconds) {
  const std::uint32_t start = TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Unsigned difference, so a wrap-around between the reads does no harm.
  const std::uint32_t elapsed = TickCount() - start;
  EXPECT_GE(elapsed, 30u);
  // The upper bound only allows for slow scheduling; a count that jumps much further fails.
  EXPECT_LT(elapsed, 5000u);
}

TEST(ClockTest, SetErrorModeReturnsThePreviousMode) {
  const unsigned original = SetErrorMode(kSemFailCriticalErrors);
  // The second call restores the original mode and must report the one set by the first call.
  EXPECT_EQ(SetErrorMode(original), kSemFailCriticalErrors);
}

}  // namespace
}  // namespace brenvoll::platform
