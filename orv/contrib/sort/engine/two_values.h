// Sorting a range of only two distinct keys in one pass, by counting one and writing both.
//
// The rewrites are a gamble: they write as they read. When a third key turns up they restore what
// they have overwritten and return that key; on success they return nothing. Either way the range
// keeps its keys, except that a zero takes the sign of the zero it was matched with. Records cannot
// be rewritten, since that would lose their values.

#ifndef ORV_CONTRIB_SORT_ENGINE_TWO_VALUES_H_
#define ORV_CONTRIB_SORT_ENGINE_TWO_VALUES_H_

#include <optional>

#include "orv/contrib/sort/engine/lanes.h"

namespace orv::ORV_TARGET {

// How many of a vector's keys equal the counted key, and the row of those that equal neither key.
struct Matches {
  size_t counted;
  size_t neither;
};

template <class Order, class Key = KeyOf<Order>>
ORV_INLINE Matches Match(VecOf<Order> v, size_t valid_keys, Key counted, Key other) {
  static_assert(!Order::kHasValue);
  const VecOf<Order> is_counted = Order::Equals(v, BroadcastKey<Order>(counted));
  const VecOf<Order> is_other = Order::Equals(v, BroadcastKey<Order>(other));
  const auto valid = ValidLanes<VecOf<Order>>(valid_keys * sizeof(Key));
  return {CountSetLanes<Key>(valid & is_counted), MaskToRow<Key>(valid & ~(is_counted | is_other))};
}

// Puts all copies of `first` before all copies of `second`, working from the front.
template <class Order, class Key = KeyOf<Order>>
std::optional<Key> TwoValueRewrite(Key* keys, size_t n, Key first, Key second) {
  constexpr size_t kKeys = kVectorKeys<Key>;
  size_t read = 0;
  size_t firsts = 0;
  const auto give_up = [&](Matches matches) {
    FillKeys<Order>(keys + firsts, read - firsts, second);
    return keys[read + FirstSetLane(matches.neither)];
  };

  for (; n - read >= kKeys; read += kKeys) {
    const Matches matches = Match<Order>(LoadKeys<Order>(keys + read), kKeys, first, second);
    if (matches.neither != 0) return give_up(matches);
    Store(BroadcastKey<Order>(first), keys + firsts);
    firsts += matches.counted;
  }

  const size_t rest = n - read;
  const Matches matches = Match<Order>(LoadFewKeys<Order>(keys + read, rest), rest, first, second);
  if (matches.neither != 0) return give_up(matches);
  FillKeys<Order>(keys + firsts, rest, first);
  firsts += matches.counted;
  FillKeys<Order>(keys + firsts, n - firsts, second);
  return std::nullopt;
}

// The same, working from the back. The range must hold at least one vector.
template <class Order, class Key = KeyOf<Order>>
std::optional<Key> TwoValueRewriteBackward(Key* keys, size_t n, Key first, Key second) {
  constexpr size_t kKeys = kVectorKeys<Key>;
  size_t unread = n;
  size_t seconds = 0;
  const auto give_up = [&](const Key* vector, Matches matches) {
    FillKeys<Order>(keys + unread, n - seconds - unread, first);
    return vector[FirstSetLane(matches.neither)];
  };

  for (; unread >= kKeys; unread -= kKeys) {
    Key* const vector = keys + unread - kKeys;
    const Matches matches = Match<Order>(LoadKeys<Order>(vector), kKeys, second, first);
    if (matches.neither != 0) return give_up(vector, matches);
    Store(BroadcastKey<Order>(second), vector);
    seconds += matches.counted;
  }

  const Matches matches = Match<Order>(LoadKeys<Order>(keys), unread, second, first);
  if (matches.neither != 0) return give_up(keys, matches);
  Store(BroadcastKey<Order>(second), keys);
  seconds += matches.counted;
  FillKeys<Order>(keys, n - seconds, first);
  return std::nullopt;
}

// If the sorted samples show just two neighbouring keys, the range probably holds no others: none
// fits between them. Returns whether that was so, and the range is now sorted.
template <class Order, class Key = KeyOf<Order>>
ORV_INLINE bool TwoValueShortcut(Key* keys, size_t n, const Key* samples) {
  if constexpr (Order::kHasValue) {
    return false;
  } else {
    const Key first = samples[0];
    const Key last = samples[kSampleKeys<Key> - 1];
    return KeyEquals<Order>(first, Order::PrevKey(last)) &&
           !TwoValueRewrite<Order>(keys, n, first, last).has_value();
  }
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_TWO_VALUES_H_
