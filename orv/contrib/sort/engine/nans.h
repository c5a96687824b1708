// NaNs have no place in an order, so the engine never sees them: they stand in as the last key of
// the order while it runs, and as many copies of that key turn into NaNs afterwards.

#ifndef ORV_CONTRIB_SORT_ENGINE_NANS_H_
#define ORV_CONTRIB_SORT_ENGINE_NANS_H_

#include <algorithm>

#include "orv/contrib/sort/engine/scans.h"

namespace orv::ORV_TARGET {

// Returns how many keys it replaced.
template <class Order, class Key = KeyOf<Order>>
size_t ReplaceNaNs(Key* keys, size_t n) {
  constexpr size_t kKeys = kVectorKeys<Key>;
  using V = VecOf<Order>;
  size_t nan_count = 0;
  if (n < kKeys) {
    for (size_t i = 0; i < n; ++i) {
      if (!KeyEquals<Order>(keys[i], keys[i])) {
        keys[i] = Order::kLastInOrder;
        ++nan_count;
      }
    }
    return nan_count;
  }

  // Most arrays have no NaN, and are only read. The last vector may overlap the one before it,
  // whose NaNs are gone by then.
  const auto is_nan = [](V v) { return ~Order::Equals(v, v); };
  for (size_t next = FindFirst<Order>(keys, n, is_nan); next < n; next += kKeys) {
    Key* const vector = keys + std::min(next, n - kKeys);
    const V v = Load<V>(vector);
    nan_count += CountSetLanes<Key>(is_nan(v));
    Store(Select(is_nan(v), BroadcastKey<Order>(Order::kLastInOrder), v), vector);
  }
  return nan_count;
}

// Turns the last `nan_count` copies of kLastInOrder into NaNs. Unless the range is `sorted`, other
// keys lie between them.
template <class Order, class Key = KeyOf<Order>>
void WriteNaNTail(Key* keys, size_t n, size_t nan_count, bool sorted) {
  if (sorted) return FillKeys<Order>(keys + n - nan_count, nan_count, Order::kTailNaN);
  for (Key* key = keys + n; nan_count > 0;) {
    if (KeyEquals<Order>(*--key, Order::kLastInOrder)) {
      *key = Order::kTailNaN;
      --nan_count;
    }
  }
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_NANS_H_
