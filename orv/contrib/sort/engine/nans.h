// NaNs have no place in an order, so the engine never sees them: they stand in as the last key of
// the order while it runs, and as many copies of that key turn into NaNs afterwards.

#ifndef ORV_CONTRIB_SORT_ENGINE_NANS_H_
#define ORV_CONTRIB_SORT_ENGINE_NANS_H_

#include "orv/contrib/sort/engine/lanes.h"

namespace orv::ORV_TARGET {

template <class Order>
concept HasNaNs = requires {
  Order::kTailNaN;
};

// Returns how many keys it replaced.
template <HasNaNs Order, class Key = KeyOf<Order>>
size_t ReplaceNaNs(Key* keys, size_t n) {
  constexpr size_t kKeys = kVectorKeys<Key>;
  size_t nan_count = 0;
  const auto replace = [&](VecOf<Order> v) {
    const VecOf<Order> is_nan = ~Order::Equals(v, v);
    nan_count += CountSetLanes<Key>(RowOf<Order>(is_nan));
    return Select(is_nan, BroadcastKey<Order>(Order::kLastInOrder), v);
  };

  if (n >= kKeys) {
    // The last vector may overlap the one before it, whose NaNs are gone by then.
    for (size_t i = 0; i < n - kKeys; i += kKeys) {
      Store(replace(LoadKeys<Order>(keys + i)), keys + i);
    }
    Store(replace(LoadKeys<Order>(keys + n - kKeys)), keys + n - kKeys);
  } else {
    for (size_t i = 0; i < n; ++i) {
      Store<VecOf<Order>, sizeof(Key)>(replace(Load<VecOf<Order>, sizeof(Key)>(keys + i)),
                                       keys + i);
    }
  }
  return nan_count;
}

// Turns the last `nan_count` copies of kLastInOrder into NaNs. Unless the range is `sorted`, other
// keys lie between them.
template <HasNaNs Order, class Key = KeyOf<Order>>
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
