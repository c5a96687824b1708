// Searching a range for the first key of some kind.

#ifndef ORV_CONTRIB_SORT_ENGINE_SCANS_H_
#define ORV_CONTRIB_SORT_ENGINE_SCANS_H_

#include "orv/contrib/sort/engine/lanes.h"

namespace orv::ORV_TARGET {

// Returns the position of the first key for which `test` sets the mask, or n. The range must hold
// at least one vector.
template <class Order, class Key, class Test>
ORV_INLINE size_t FindFirst(const Key* keys, size_t n, Test test) {
  constexpr size_t kKeys = kVectorKeys<Key>;
  constexpr size_t kBlockKeys = 16 * kKeys;
  const auto hits = [&](size_t at) { return MaskToRow<Key>(test(LoadKeys<Order>(keys + at))); };

  if (const size_t row = hits(0)) return FirstSetLane(row);

  // Aligned blocks, with one branch each, up to the first block that has a hit.
  size_t at = 1 + KeysBeforeBoundary<kVectorBytes>(keys + 1);
  for (; n - at >= kBlockKeys; at += kBlockKeys) {
    VecOf<Order> any{};
    ORV_UNROLL for (size_t i = 0; i < kBlockKeys; i += kKeys) {
      any |= test(LoadKeys<Order>(keys + at + i));
    }
    if (MaskToRow<Key>(any) != 0) break;
  }

  for (; n - at > kKeys; at += kKeys) {
    if (const size_t row = hits(at)) return at + FirstSetLane(row);
  }
  const size_t row = hits(n - kKeys);
  return row != 0 ? n - kKeys + FirstSetLane(row) : n;
}

template <class Order, class Key = KeyOf<Order>>
size_t FirstDifferentKey(const Key* keys, size_t n, Key key) {
  const VecOf<Order> x = BroadcastKey<Order>(key);
  return FindFirst<Order>(keys, n, [x](VecOf<Order> v) { return ~Order::Equals(v, x); });
}

template <class Order, class Key = KeyOf<Order>>
bool HasEarlierKey(const Key* keys, size_t n, Key key) {
  const VecOf<Order> x = BroadcastKey<Order>(key);
  return FindFirst<Order>(keys, n, [x](VecOf<Order> v) { return Order::ComesAfter(x, v); }) != n;
}

template <class Order, class Key = KeyOf<Order>>
bool HasLaterKey(const Key* keys, size_t n, Key key) {
  const VecOf<Order> x = BroadcastKey<Order>(key);
  return FindFirst<Order>(keys, n, [x](VecOf<Order> v) { return Order::ComesAfter(v, x); }) != n;
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_SCANS_H_
