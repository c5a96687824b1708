// Quicksort and quickselect. Their levels differ only in which sides they go on with.

#ifndef ORV_CONTRIB_SORT_ENGINE_LEVELS_H_
#define ORV_CONTRIB_SORT_ENGINE_LEVELS_H_

#include <optional>

#include "orv/contrib/sort/engine/equal_samples.h"
#include "orv/contrib/sort/engine/heap.h"
#include "orv/contrib/sort/engine/networks.h"
#include "orv/contrib/sort/engine/partition.h"
#include "orv/contrib/sort/engine/sampling.h"

namespace orv::ORV_TARGET {

// Returns nothing if the range turned out so simple that it is sorted already.
template <class Order, class Key = KeyOf<Order>>
ORV_INLINE std::optional<Split<Key>> ChooseSplit(Key* keys, size_t n, Key* samples,
                                                 GeneratorState& state) {
  SampleMedians<Order>(keys, n, state, samples);
  if (AllSamplesEqual<Order>(samples)) return EqualSamplesPath<Order>(keys, n, samples[0]);
  SortFullNetwork<Order, kSampleKeys<Key>>(samples);
  if (TwoValueShortcut<Order>(keys, n, samples)) return std::nullopt;
  return Split<Key>{PivotFromSample<Order>(samples), LevelDecision::kRecurseBoth};
}

// What a level leaves to do: [0, left_end) and [right_begin, n) each hold the right keys in no
// order yet, and both are shorter than the range. The keys between them are in place.
struct Sides {
  size_t left_end;
  size_t right_begin;
};

// One level's work on a range that is longer than kSmallSortLimit.
template <class Order, class Key = KeyOf<Order>>
ORV_NOINLINE Sides SplitRange(Key* keys, size_t n, Key* scratch, GeneratorState& state,
                              size_t level_budget) {
  const std::optional<Split<Key>> split = ChooseSplit<Order>(keys, n, scratch, state);
  if (!split) return {0, n};
  if (level_budget == 0) [[unlikely]] {
    HeapFallback<Order>(keys, n);
    return {0, n};
  }
  const size_t bound = PartitionByPivot<Order>(keys, n, split->pivot, scratch);
  return {split->decision == LevelDecision::kRecurseRightOnly ? 0 : bound,
          split->decision == LevelDecision::kRecurseLeftOnly ? n : bound};
}

// Sorts the range with at most `level_budget` partitions on any path, which also bounds the stack.
template <class Order, class Key = KeyOf<Order>>
void SortLevel(Key* keys, size_t n, Key* scratch, GeneratorState& state, size_t level_budget) {
  while (n > kSmallSortLimit<Key>) {
    const Sides sides = SplitRange<Order>(keys, n, scratch, state, level_budget--);
    // Half of all sides are small; they do not get a frame of their own.
    if (sides.left_end > kSmallSortLimit<Key>) {
      SortLevel<Order>(keys, sides.left_end, scratch, state, level_budget);
    } else {
      SortSmall<Order>(keys, sides.left_end, scratch);
    }
    keys += sides.right_begin;
    n -= sides.right_begin;
  }
  SortSmall<Order>(keys, n, scratch);
}

// Brings the key of rank k to position k, with no later key before it and no earlier key after it.
template <class Order, class Key = KeyOf<Order>>
void SelectLevel(Key* keys, size_t n, Key* scratch, GeneratorState& state, size_t level_budget,
                 size_t k) {
  for (; n > kSmallSortLimit<Key>; --level_budget) {
    const Sides sides = SplitRange<Order>(keys, n, scratch, state, level_budget);
    if (k < sides.left_end) {
      n = sides.left_end;
    } else if (k >= sides.right_begin) {
      keys += sides.right_begin;
      n -= sides.right_begin;
      k -= sides.right_begin;
    } else {
      return;
    }
  }
  SortSmall<Order>(keys, n, scratch);
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_LEVELS_H_
