/*
 * Exercises the integer statistics on arrays small enough to work out by hand. Halves round up and
 * ties go to the earlier window. The medians abort on empty input, and the mode aborts on unsorted
 * input.
 */
#include "orv/robust_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/support/reports.h"

namespace orv {
namespace {

using Values = std::vector<uint64_t>;

TEST(RobustStatistics, MedianSortsAndRoundsUp) {
  std::pair<Values, uint64_t> cases[] = {{{5}, 5}, {{1, 2}, 2}, {{4, 1}, 3}, {{3, 1, 2}, 2}};
  // Bound by reference because Median sorts in place; {4, 1} gives (1 + 4 + 1) / 2 = 3.
  for (auto& [values, median] : cases) {
    EXPECT_EQ(Median(values.data(), values.size()), median);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  }
}

TEST(RobustStatistics, DeviationsCountOnBothSidesOfTheCenter) {
  const Values values = {100, 1, 2, 3, 4};
  EXPECT_EQ(MedianAbsoluteDeviation(values.data(), values.size(), 3), 1u);
  // The center lies above all values: the deviations 100, 199, 198, 197 and 196 have the median
  // 197.
  EXPECT_EQ(MedianAbsoluteDeviation(values.data(), values.size(), 200), 197u);
}

TEST(RobustStatistics, CountingSortKeepsDuplicates) {
  Values values = {7, 3, 7, 7, 3, 9};
  CountingSort(values.data(), 0);
  EXPECT_EQ(values[0], 7u);
  CountingSort(values.data(), values.size());
  EXPECT_EQ(values, (Values{3, 3, 7, 7, 7, 9}));
}

TEST(RobustStatistics, TheFirstNarrowestWindowWins) {
  const Values sorted = {1, 2, 3, 10, 11, 12, 13};
  EXPECT_EQ(NarrowestWindow(sorted.data(), 0, 2), 0u);
  EXPECT_EQ(NarrowestWindow(sorted.data(), 2, 2), 3u);
  // The windows 10 to 12 and 11 to 13 both span 2, so the earlier index wins. A zero count, as in
  // the next check, offers no candidates and yields 0 instead of the start index.
  EXPECT_EQ(NarrowestWindow(sorted.data(), 3, 2), 3u);
  EXPECT_EQ(NarrowestWindow(sorted.data(), 3, 0), 0u);
}

TEST(RobustStatistics, ModeIgnoresTails) {
  const std::pair<Values, uint64_t> kCases[] = {
      {{5}, 5},
      {{1, 4}, 3},
      {{1, 4, 100}, 3},
      {{10, 10, 10, 11, 50, 90, 200, 400}, 10},
      {{1, 100, 200, 300, 310, 312, 314, 320}, 311},
  };
  for (const auto& [sorted, mode] : kCases) {
    EXPECT_EQ(HalfRangeMode(sorted.data(), sorted.size()), mode);
  }
}

TEST(RobustStatisticsDeathTest, RefusesEmptyAndUnsortedInput) {
  constexpr char kSource[] = "orv/robust_statistics";
  // Strictly descending, so whichever pair HalfRangeMode compares first breaks the order check.
  uint64_t values[] = {4, 3, 2, 1};
  EXPECT_ASSERTION(Median(values, 0), kSource, 119, "num_values != 0");
  EXPECT_ASSERTION(MedianAbsoluteDeviation(values, 0, 0), kSource, 136, "num_values != 0");
  EXPECT_ASSERTION(HalfRangeMode(values, 4), kSource, 69,
                   "sorted[idx] <= sorted[idx + half_count]");
}

}  // namespace
}  // namespace orv
