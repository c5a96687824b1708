// Measures functions that take only a few ticks of the counter in timer.h.
//
// A single call is too short to time, and repeating one input would train the branch predictor.
// Measure therefore times a pass over many shuffled copies of all the inputs, then the same pass
// with some occurrences of one input left out, and attributes the difference to those calls.

#ifndef ORV_NANOBENCHMARK_H_
#define ORV_NANOBENCHMARK_H_

#include <cstddef>
#include <cstdint>

#include "orv/base.h"

namespace orv {

// Returns 1, in a way that the compiler cannot foresee, so that inputs derived from it are not
// folded into constants.
ORV_EXPORT int Unpredictable1();

// The function to measure. Its result is ignored; returning it keeps the work from being elided.
using BenchmarkFunc = uint64_t (*)(const void* arg, uint64_t input);

// Every duration is estimated from samples, taken in rounds that double in size until the samples
// agree. There are no defaults: set every field.
struct Params {
  // The ticks that the calls left out of a pass must add up to. More is slower and more precise.
  uint64_t max_skip;
  // How many copies of the input list a pass holds for each call left out. At least 1.
  uint64_t copies_per_skip;
  // How long the first round should last. Finite and not negative.
  double eval_seconds;
  // The fewest samples in the first round.
  uint64_t samples_floor;
  // From this many samples on, the estimate is their mode instead of their median.
  uint64_t mode_threshold;
  // Samples agree once their median absolute deviation is at most this fraction of the estimate.
  double rel_mad_goal;
  // The most rounds; the estimate then stands whether or not they agree. 0 takes a single sample.
  uint64_t round_limit;
  // Whether to describe each step on stdout.
  bool print_progress;
};

struct Result {
  uint64_t input_value;
  float ticks_per_call;
  // The largest relative median absolute deviation of the passes timed up to this result.
  float spread;
};

// Measures `func(arg, input)` on the calling thread. Repeat a value in `inputs` to make it as
// frequent as it is in real use. Writes one result for each distinct input, in ascending order, and
// returns their number; `results` must have room for them.
//
// Returns 0 if there are no inputs, if `max_skip` or `copies_per_skip` is 0, or if a call is too
// short for the counter to see. Also returns 0, with a warning and perhaps after writing some
// results, if noise made the shorter pass seem the slower one; trying again may then succeed.
ORV_EXPORT size_t Measure(BenchmarkFunc func, const uint8_t* arg, const uint64_t* inputs,
                          size_t num_inputs, Result* results, const Params& p);

}  // namespace orv

#endif  // ORV_NANOBENCHMARK_H_
