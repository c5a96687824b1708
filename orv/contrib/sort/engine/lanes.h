// Counting, moving and filling the keys within a vector.

#ifndef ORV_CONTRIB_SORT_ENGINE_LANES_H_
#define ORV_CONTRIB_SORT_ENGINE_LANES_H_

#include <bit>

#include "orv/contrib/sort/engine/orders.h"

namespace orv::ORV_TARGET {

template <class Key, class V>
ORV_INLINE size_t CountSetLanes(V mask) {
  return CountSetBytes<Key>(mask) / sizeof(Key);
}

ORV_INLINE size_t FirstSetLane(size_t row) { return static_cast<size_t>(std::countr_zero(row)); }

// For each row of a mask, the byte indices that move the set keys in front of the others, or behind
// them, and keep the order within both groups.
template <size_t kKeyBytes>
struct alignas(kVectorBytes) LaneTable {
  static constexpr size_t kKeys = kVectorBytes / kKeyBytes;
  static constexpr size_t kRows = size_t{1} << kKeys;

  constexpr explicit LaneTable(bool set_first) {
    for (size_t row = 0; row < kRows; ++row) {
      uint8_t* index = indices[row];
      for (const bool set : {set_first, !set_first}) {
        for (uint8_t byte = 0; byte < kVectorBytes; ++byte) {
          if ((row >> (byte / kKeyBytes) & 1) == set) *index++ = byte;
        }
      }
    }
  }

  template <class V>
  ORV_INLINE V Apply(V v, size_t row) const {
    return kKeys == 1 ? v : LookupBytes(v, Load<Vec<uint8_t>>(indices[row]));
  }

  uint8_t indices[kRows][kVectorBytes] = {};
};

template <size_t kKeyBytes>
inline constexpr LaneTable<kKeyBytes> kCompressTable(/*set_first=*/true);
template <size_t kKeyBytes>
inline constexpr LaneTable<kKeyBytes> kPartitionTable(/*set_first=*/false);

// Loads the first `count` keys of a vector, fewer than it holds, and zeros behind them.
template <class Order>
VecOf<Order> LoadFewKeys(const KeyOf<Order>* keys, size_t count) {
  VecOf<Order> v{};
  std::memcpy(&v, keys, count * sizeof(*keys));
  return v;
}

template <class Order>
void FillKeys(KeyOf<Order>* keys, size_t n, KeyOf<Order> key) {
  constexpr size_t kKeys = kVectorKeys<KeyOf<Order>>;
  if (n < kKeys) {
    for (size_t i = 0; i < n; ++i) keys[i] = key;
    return;
  }
  const VecOf<Order> v = BroadcastKey<Order>(key);
  for (size_t i = 0; i < n - kKeys; i += kKeys) Store(v, keys + i);
  Store(v, keys + n - kKeys);
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_LANES_H_
