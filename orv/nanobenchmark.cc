/*
 * Ties the Measurement template to this platform's tick counter through TickTimer.
 */
#include "orv/nanobenchmark.h"

#include <limits>

#include "orv/measurement.h"
#include "orv/platform/ticks.h"
#include "orv/timer.h"

namespace orv {
namespace {

// The resolution is determined on the first call and then kept; concurrent first calls wait for
// that one result.
uint64_t CachedTimerResolution() {
  static const uint64_t resolution = platform::TimerResolution();
  return resolution;
}

struct TickTimer {
  static constexpr auto Read = platform::ReadTicks;
  static constexpr auto TicksPerSecond = platform::InvariantTicksPerSecond;
  static constexpr auto Resolution = CachedTimerResolution;
  static constexpr auto HaveStop = platform::HaveTimerStop;
};

}  // namespace

// The comparison yields 1 unless the counter reads 2^64 - 1, and its value exists only at run
// time.
int Unpredictable1() { return platform::ReadTicks() != std::numeric_limits<uint64_t>::max(); }

size_t Measure(BenchmarkFunc func, const uint8_t* arg, const uint64_t* inputs, size_t num_inputs,
               Result* results, const Params& p) {
  return Measurement<TickTimer>(func, arg, p).Run(InputSet(inputs, inputs + num_inputs), results);
}

}  // namespace orv
