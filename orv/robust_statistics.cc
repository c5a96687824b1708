/*
 * Reduces noisy samples to a central value, by mode or median, and to their spread around it.
 * HalfRangeMode and NarrowestWindow need sorted input, which CountingSort can provide; Median
 * sorts the caller's array itself. MedianAbsoluteDeviation takes the center as an argument, so
 * that estimate must come first.
 */
#include "orv/robust_statistics.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "orv/report.h"

namespace orv {
namespace {

constexpr char kSourceName[] = "orv/robust_statistics";

// Requires that a + b + 1 fit in 64 bits. 3 and 4 give 4.
uint64_t MeanRoundedUp(uint64_t a, uint64_t b) { return (a + b + 1) / 2; }

}  // namespace

// Every value searches the list of distinct ones, so this is fast only when few values repeat
// often.
void CountingSort(uint64_t* values, size_t num_values) {
  std::vector<std::pair<uint64_t, size_t>> tallies;
  for (size_t i = 0; i < num_values; ++i) {
    const auto tally = std::find_if(tallies.begin(), tallies.end(),
                                    [&](const auto& seen) { return seen.first == values[i]; });
    if (tally == tallies.end()) {
      tallies.emplace_back(values[i], 1);
    } else {
      ++tally->second;
    }
  }
  std::sort(tallies.begin(), tallies.end());

  uint64_t* p = values;
  for (const auto& [value, count] : tallies) p = std::fill_n(p, count, value);
  ORV_ASSERT(57, p == values + num_values);
}

// Reads up to sorted[start + 2 * half_count - 1]. On a tie the strict comparison keeps the
// earliest window.
size_t NarrowestWindow(const uint64_t* sorted, size_t start, size_t half_count) {
  size_t best = 0;
  uint64_t best_range = std::numeric_limits<uint64_t>::max();
  for (size_t idx = start; idx < start + half_count; ++idx) {
    ORV_ASSERT(69, sorted[idx] <= sorted[idx + half_count]);
    const uint64_t range = sorted[idx + half_count] - sorted[idx];
    if (range < best_range) {
      best_range = range;
      best = idx;
    }
  }
  return best;
}

// For 1, 5, 6, 6, 9 the count halves to 2; the windows at 0 and 1 span 5 and 1, so index 1 wins
// and 5 and 6 average to 6. At least one value is required.
uint64_t HalfRangeMode(const uint64_t* sorted, size_t num_values) {
  size_t idx = 0;
  size_t count = num_values;
  while (count >= 4) {
    count /= 2;
    idx = NarrowestWindow(sorted, idx, count);
  }
  return count < 2 ? sorted[idx] : MeanRoundedUp(sorted[idx], sorted[idx + 1]);
}

uint64_t Median(uint64_t* values, size_t num_values) {
  ORV_ASSERT(119, num_values != 0);
  std::sort(values, values + num_values);
  const size_t half = num_values / 2;
  return num_values % 2 != 0 ? values[half] : MeanRoundedUp(values[half - 1], values[half]);
}

uint64_t MedianAbsoluteDeviation(const uint64_t* values, size_t num_values, uint64_t center) {
  ORV_ASSERT(136, num_values != 0);
  std::vector<uint64_t> deviations(num_values);
  // The smaller of the two wrapped differences is the magnitude of the signed one.
  std::transform(values, values + num_values, deviations.begin(),
                 [center](uint64_t value) { return std::min(value - center, center - value); });
  // Median reorders only this copy. With center 10, a value of 7 contributes 3.
  return Median(deviations.data(), num_values);
}

}  // namespace orv
