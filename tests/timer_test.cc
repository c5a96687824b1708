/*
 * Compares the timer with steady_clock and checks how many bytes its queries write into a caller's
 * buffer.
 */
#include "orv/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace orv::platform {
namespace {

// The clock readings enclose ours, so a descheduled thread only widens the bounds.
TEST(Timer, NowAdvancesInSeconds) {
  using Clock = std::chrono::steady_clock;
  // Keeps any cost of a first call out of the measured interval.
  Now();
  const Clock::time_point outer_start = Clock::now();
  const double start = Now();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double elapsed = Now() - start;
  const std::chrono::duration<double> outer = Clock::now() - outer_start;
  EXPECT_GT(elapsed, 0.020 / 4);
  EXPECT_LT(elapsed, outer.count() * 4);
}

TEST(Timer, ResolutionIsThatOfUninterruptedReads) {
  // Both sides are in ticks; the bound is one millisecond.
  EXPECT_LT(static_cast<double>(TimerResolution()), InvariantTicksPerSecond() / 1000);
}

TEST(Timer, QueriesWriteOnlyTheirShortText) {
  // Leftover x characters reveal stray writes: success stores just a terminator, failure a
  // question mark and a terminator.
  std::string text = "xxx";
  EXPECT_TRUE(HaveTimerStop(text.data()));
  EXPECT_EQ(text, std::string("\0xx", 3));
  EXPECT_FALSE(GetCpuString(text.data()));
  EXPECT_EQ(text, std::string("?\0x", 3));
}

}  // namespace
}  // namespace orv::platform
