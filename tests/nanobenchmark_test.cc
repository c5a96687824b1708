/*
 * Measures a function of known duration with the machine's own timer, and accepts a failure only
 * if a warning explains it.
 */
#include "orv/nanobenchmark.h"

#include <gtest/gtest.h>

#include "orv/timer.h"
#include "tests/support/reports.h"

namespace orv {
namespace {

TEST(Unpredictable1, IsOne) { EXPECT_EQ(Unpredictable1(), 1); }

// Spins on the clock, since a sleep could overrun its time by far more than these few
// microseconds.
uint64_t SpinMicroseconds(const void*, uint64_t input) {
  const double end = platform::Now() + static_cast<double>(input) * 1e-6;
  while (platform::Now() < end) {
  }
  return input;
}

// Real time is too noisy for any claim about the figures; measurement_test.cc checks those.
TEST(Measure, SucceedsWithTheRealCounterOrSaysWhyNot) {
  Params params{};
  params.max_skip = 1;
  params.copies_per_skip = 2;
  params.samples_floor = 7;
  params.round_limit = 2;
  const uint64_t inputs[] = {90, 30, 90};
  Result results[2];
  test::WarningLog log;
  // Noise can make a single measurement fail, so one success in a hundred attempts is enough. The
  // inputs hold 90 twice, but it is reported once, after 30.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (const size_t count = Measure(SpinMicroseconds, nullptr, inputs, 3, results, params)) {
      EXPECT_EQ(count, 2u);
      EXPECT_EQ(results[0].input_value, 30u);
      EXPECT_EQ(results[1].input_value, 90u);
      return;
    }
    // Take() empties the log, so each failure has to bring its own warning.
    const test::Reports warnings = log.Take();
    ASSERT_FALSE(warnings.empty());
    EXPECT_TRUE(warnings.back().message.starts_with("Measurement failed")) << warnings.back();
  }
  FAIL() << "No attempt succeeded";
}

}  // namespace
}  // namespace orv
