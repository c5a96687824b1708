/*
 * Checks the two steps that prepare the inputs of a measurement: repeating and shuffling them,
 * then leaving out some occurrences of one value.
 */
#include "orv/input_sets.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv {
namespace {

TEST(InputSets, ReplicationKeepsFrequenciesAndShufflesRepeatably) {
  const InputSet full = ReplicateInputs({3, 1, 3}, 50);
  EXPECT_EQ(full.size(), 150u);
  EXPECT_EQ(std::count(full.begin(), full.end(), 3u), 100);
  // Copies laid end to end without a shuffle would repeat with period 3 and compare equal here.
  EXPECT_FALSE(std::equal(full.begin() + 3, full.end(), full.begin()));
  EXPECT_EQ(full, ReplicateInputs({3, 1, 3}, 50));
  EXPECT_EQ(ReplicateInputs({7, 7}, 3), (InputSet{7, 7, 7}));
}

TEST(InputSets, ASubsetLacksScatteredOccurrencesAndKeepsTheOrder) {
  InputSet full, others;
  for (uint64_t i = 1; i <= 100; ++i) {
    full.insert(full.end(), {0, i});
    others.push_back(i);
  }
  // The old contents must vanish: a leftover 9 would spoil the size and the final comparison.
  InputSet subset = {9, 9};
  FillSubset(full, 0, 50, subset);
  ASSERT_EQ(subset.size(), 150u);
  const auto zeros_in_first_half =
      std::count(subset.begin(), std::find(subset.begin(), subset.end(), 50u), 0u);
  // 50 zeros precede the 50 in `full`. Leaving out half of all zeros evenly keeps about 25 of
  // them; dropping them from one end would keep 0 or 50.
  EXPECT_GT(zeros_in_first_half, 10);
  EXPECT_LT(zeros_in_first_half, 40);
  std::erase(subset, 0u);
  EXPECT_EQ(subset, others);
}

}  // namespace
}  // namespace orv
