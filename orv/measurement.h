// One call of Measure; nanobenchmark.h explains the method.

#ifndef ORV_MEASUREMENT_H_
#define ORV_MEASUREMENT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "orv/input_sets.h"
#include "orv/nanobenchmark.h"
#include "orv/report.h"
#include "orv/robust_statistics.h"
#include "orv/timer.h"

namespace orv {

// Timer has the static functions Read, TicksPerSecond, Resolution and HaveStop. It is a template
// parameter so that tests can script time while the real counter read stays one inline instruction.
template <class Timer>
class Measurement {
 public:
  Measurement(BenchmarkFunc func, const uint8_t* arg, const Params& p)
      : func_(func), arg_(arg), p_(p) {}

  size_t Run(const InputSet& inputs, Result* results) {
    char cpu_text[platform::kCpuTextBytes];
    if (!Timer::HaveStop(cpu_text)) {
      ORV_WARN(249, "CPU '%s' does not support RDTSCP, skipping benchmark.\n", cpu_text);
      return 0;
    }
    if (p_.copies_per_skip == 0) return 0;

    const InputSet unique = UniqueInputs(inputs);
    const uint64_t num_skip = NumSkip(unique);
    if (num_skip == 0 || unique.empty()) return 0;

    const InputSet full = ReplicateInputs(inputs, num_skip * p_.copies_per_skip);
    InputSet subset(full.size() - num_skip);

    const uint64_t overhead = SampleOverhead(full);
    const uint64_t overhead_skip = SampleOverhead(subset);
    if (overhead < overhead_skip) {
      ORV_WARN(268, "Measurement failed: overhead %d < %d\n", Int(overhead), Int(overhead_skip));
      return 0;
    }
    if (p_.print_progress) {
      std::printf("#inputs=%5d,%5d overhead=%5d,%5d\n", Int(full.size()), Int(subset.size()),
                  Int(overhead), Int(overhead_skip));
    }

    const uint64_t total = SampleTotal(full);
    const float scale = 1.0f / static_cast<float>(num_skip);
    for (const uint64_t input : unique) {
      FillSubset(full, input, num_skip, subset);
      const uint64_t total_skip = SampleTotal(subset);
      // What the full pass would take if the calls that were left out were free.
      const uint64_t baseline = total_skip + (overhead - overhead_skip);
      if (total < baseline) {
        ORV_WARN(288, "Measurement failed: total %f < %f\n", static_cast<double>(total),
                 static_cast<double>(total < total_skip ? total_skip : baseline));
        return 0;
      }
      *results++ = {.input_value = input,
                    .ticks_per_call = static_cast<float>(total - baseline) * scale,
                    .spread = static_cast<float>(max_rel_mad_)};
    }
    return unique.size();
  }

 private:
  static constexpr char kSourceName[] = "orv/nanobenchmark";

  struct Estimate {
    uint64_t ticks;
    uint64_t abs_mad = 0;
    double rel_mad = 0.0;
  };

  // Messages show counts as int.
  static int Int(uint64_t count) { return static_cast<int>(count); }

  // How many calls with the fastest input add up to `max_skip` ticks.
  uint64_t NumSkip(const InputSet& unique) const {
    uint64_t min_dur = std::numeric_limits<uint64_t>::max();
    for (const uint64_t input : unique) {
      const Estimate call = SampleUntilStable(p_.rel_mad_goal, [&] { func_(arg_, input); });
      // An estimate below the resolution wraps, which leaves the choice to the other inputs.
      min_dur = std::min(min_dur, call.ticks - Timer::Resolution());
    }
    const uint64_t num_skip = min_dur == 0 ? 0 : (p_.max_skip + min_dur - 1) / min_dur;
    if (p_.print_progress) {
      std::printf("res=%d max_skip=%d min_dur=%d num_skip=%d\n", Int(Timer::Resolution()),
                  Int(p_.max_skip), Int(min_dur), Int(num_skip));
    }
    return num_skip;
  }

  uint64_t SampleOverhead(const InputSet& set) const {
    const auto pass = [&] {
      // Demanding each input in a register keeps the loop from being optimised away.
      for (const uint64_t input : set) asm volatile("" : : "r"(input));
    };
    return SampleUntilStable(0.0, pass).ticks;
  }

  uint64_t SampleTotal(const InputSet& set) {
    const Estimate pass = SampleUntilStable(p_.rel_mad_goal, [&] {
      for (const uint64_t input : set) func_(arg_, input);
    });
    max_rel_mad_ = std::max(max_rel_mad_, pass.rel_mad);
    return pass.ticks;
  }

  template <class Body>
  Estimate SampleUntilStable(double goal, const Body& body) const {
    Estimate estimate{Time(body)};
    std::vector<uint64_t> samples{estimate.ticks};
    uint64_t round_size = FirstRoundSize(estimate.ticks);
    // A deviation this small is beyond the timer, however large it is relative to the estimate.
    const uint64_t abs_limit = (Timer::Resolution() + 99) / 100;

    for (uint64_t round = 0; round < p_.round_limit; ++round, round_size *= 2) {
      // Allocating between runs would disturb the caches.
      samples.reserve(samples.size() + round_size);
      for (uint64_t i = 0; i < round_size; ++i) samples.push_back(Time(body));

      estimate = Summarize(samples);
      if (estimate.rel_mad <= goal || estimate.abs_mad <= abs_limit) {
        if (p_.print_progress) {
          std::printf("%6d samples => %5d (abs_mad=%4d, rel_mad=%4.2f%%)\n", Int(samples.size()),
                      Int(estimate.ticks), Int(estimate.abs_mad), estimate.rel_mad * 100);
        }
        return estimate;
      }
    }
    if (p_.print_progress) {
      std::printf("WARNING: rel_mad=%4.2f%% still exceeds %4.2f%% after %6d samples\n",
                  estimate.rel_mad * 100, goal * 100, Int(samples.size()));
    }
    return estimate;
  }

  template <class Body>
  static uint64_t Time(const Body& body) {
    const uint64_t start = Timer::Read();
    body();
    return Timer::Read() - start;
  }

  uint64_t FirstRoundSize(uint64_t ticks_per_run) const {
    const auto budget = static_cast<uint64_t>(Timer::TicksPerSecond() * p_.eval_seconds);
    return std::max(p_.samples_floor, ticks_per_run == 0 ? 0 : budget / ticks_per_run);
  }

  Estimate Summarize(std::vector<uint64_t>& samples) const {
    uint64_t ticks;
    // The mode resists outliers better, but needs many samples.
    if (samples.size() < p_.mode_threshold) {
      ticks = Median(samples.data(), samples.size());
    } else {
      CountingSort(samples.data(), samples.size());
      ticks = HalfRangeMode(samples.data(), samples.size());
    }
    if (ticks == 0) ORV_WARN(81, "estimated duration is 0\n");
    const uint64_t abs_mad = MedianAbsoluteDeviation(samples.data(), samples.size(), ticks);
    return {ticks, abs_mad, static_cast<double>(abs_mad) / static_cast<double>(ticks)};
  }

  const BenchmarkFunc func_;
  const uint8_t* const arg_;
  const Params& p_;
  double max_rel_mad_ = 0.0;
};

}  // namespace orv

#endif  // ORV_MEASUREMENT_H_
