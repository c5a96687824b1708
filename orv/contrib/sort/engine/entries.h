// The top of a call: the three operations on a caller's whole array.

#ifndef ORV_CONTRIB_SORT_ENGINE_ENTRIES_H_
#define ORV_CONTRIB_SORT_ENGINE_ENTRIES_H_

#include <algorithm>

#include "orv/contrib/sort/engine/levels.h"
#include "orv/contrib/sort/engine/nans.h"

namespace orv::ORV_TARGET {

// Far more levels than halving any array takes, so only hostile input ever spends them.
inline constexpr size_t kInitialLevelBudget = 50;

// Provides what all levels of a call share, and calls `run_levels` unless one network sorts the
// whole array. Such short calls never touch the thread's generator.
template <class Order, bool kSortsAll, class RunLevels>
ORV_INLINE void RunEntry(KeyOf<Order>* keys, size_t n, RunLevels run_levels) {
  size_t nan_count = 0;
  if constexpr (Order::kHasNaNs) nan_count = ReplaceNaNs<Order>(keys, n);

  SortScratch<KeyOf<Order>> scratch;
  if (n <= kSmallSortLimit<KeyOf<Order>>) {
    SortSmall<Order>(keys, n, scratch.keys);
  } else {
    run_levels(scratch.keys, SeededGeneratorState());
  }

  if constexpr (Order::kHasNaNs) {
    if (nan_count != 0) WriteNaNTail<Order>(keys, n, nan_count, kSortsAll);
  }
}

template <class Order, class Key = KeyOf<Order>>
void SortTop(Key* keys, size_t n) {
  RunEntry<Order, true>(keys, n, [=](Key* scratch, GeneratorState& state) {
    SortLevel<Order>(keys, n, scratch, state, kInitialLevelBudget);
  });
}

template <class Order, class Key = KeyOf<Order>>
void PartialSortTop(Key* keys, size_t n, size_t k) {
  RunEntry<Order, false>(keys, n, [=](Key* scratch, GeneratorState& state) {
    SelectLevel<Order>(keys, n, scratch, state, kInitialLevelBudget, k);
    SortLevel<Order>(keys, std::min(k, n), scratch, state, kInitialLevelBudget);
  });
}

template <class Order, class Key = KeyOf<Order>>
void SelectTop(Key* keys, size_t n, size_t k) {
  RunEntry<Order, false>(keys, n, [=](Key* scratch, GeneratorState& state) {
    SelectLevel<Order>(keys, n, scratch, state, kInitialLevelBudget, k);
  });
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_ENTRIES_H_
