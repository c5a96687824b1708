// What a level does when all its samples are equal, and so offer no pivot that is sure to split
// the range.

#ifndef ORV_CONTRIB_SORT_ENGINE_EQUAL_SAMPLES_H_
#define ORV_CONTRIB_SORT_ENGINE_EQUAL_SAMPLES_H_

#include <optional>

#include "orv/contrib/sort/engine/scans.h"
#include "orv/contrib/sort/engine/two_values.h"

namespace orv::ORV_TARGET {

// Which sides of a partition are still to be sorted. A side that is skipped holds equal keys.
enum class LevelDecision { kRecurseBoth = 1, kRecurseRightOnly = 2, kRecurseLeftOnly = 3 };

template <class Key>
struct Split {
  Key pivot;
  LevelDecision decision;
};

// Finishes a range of one distinct key, or of two where keys carry no values, and returns nothing.
// For any other range, returns a split that leaves keys on both sides, and if it can, gives the
// copies of `common` a side to themselves.
template <class Order, class Key = KeyOf<Order>>
ORV_NOINLINE std::optional<Split<Key>> EqualSamplesPath(Key* keys, size_t n, Key common) {
  const size_t at = FirstDifferentKey<Order>(keys, n, common);
  if (at == n) return std::nullopt;
  const Key other = keys[at];
  bool later_seen = KeyComesAfter<Order>(other, common);
  bool earlier_seen = !later_seen;

  if constexpr (!Order::kHasValue) {
    const std::optional<Key> third = later_seen
                                         ? TwoValueRewrite<Order>(keys + at, n - at, common, other)
                                         : TwoValueRewriteBackward<Order>(keys, n, other, common);
    if (!third) return std::nullopt;
    (KeyComesAfter<Order>(*third, common) ? later_seen : earlier_seen) = true;
  }

  if (KeyEquals<Order>(common, Order::kFirstInOrder) ||
      (!earlier_seen && !HasEarlierKey<Order>(keys, n, common))) {
    return Split<Key>{common, LevelDecision::kRecurseRightOnly};
  }
  if (KeyEquals<Order>(common, Order::kLastInOrder) ||
      (!later_seen && !HasLaterKey<Order>(keys, n, common))) {
    return Split<Key>{Order::PrevKey(common), LevelDecision::kRecurseLeftOnly};
  }
  return Split<Key>{common, LevelDecision::kRecurseBoth};
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_EQUAL_SAMPLES_H_
