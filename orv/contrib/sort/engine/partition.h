// The in-place partition, without a branch per key.
//
// A table lookup moves the keys of a vector that go left in front of those that go right. The
// whole vector is then stored twice, once at the edge of each side; every side keeps its own keys,
// and later stores overwrite the rest. The room for this comes from holding the first and the last
// step of the range in registers until the end.

#ifndef ORV_CONTRIB_SORT_ENGINE_PARTITION_H_
#define ORV_CONTRIB_SORT_ENGINE_PARTITION_H_

#include "orv/contrib/sort/engine/lanes.h"

namespace orv::ORV_TARGET {

template <class Order>
using Step = std::array<VecOf<Order>, kStepVectors>;

template <class Order>
ORV_INLINE Step<Order> LoadStep(const KeyOf<Order>* keys) {
  Step<Order> step;
  ORV_UNROLL for (size_t i = 0; i < kStepVectors; ++i) {
    step[i] = LoadKeys<Order>(keys + i * kVectorKeys<KeyOf<Order>>);
  }
  return step;
}

// How many keys of the tail went into each of the two buffers.
struct Buffered {
  size_t left = 0;
  size_t right = 0;
};

// Distributes the n keys that do not make up whole steps, at least one vector of them.
template <class Order, class Key = KeyOf<Order>>
ORV_INLINE Buffered PartitionTail(const Key* tail, size_t n, VecOf<Order> pivot, Key* left_buffer,
                                  Key* right_buffer) {
  constexpr size_t kKeys = kVectorKeys<Key>;
  Buffered buffered;
  const auto distribute = [&](const Key* from, size_t valid_keys) {
    const VecOf<Order> v = LoadKeys<Order>(from);
    size_t row = RowOf<Order>(Order::ComesAfter(v, pivot));
    if (valid_keys != kKeys) row &= ValidLanes(valid_keys);
    Store(kPartitionTable<sizeof(Key)>.Apply(v, row), left_buffer + buffered.left);
    Store(kCompressTable<sizeof(Key)>.Apply(v, row), right_buffer + buffered.right);
    buffered.left += valid_keys - CountSetLanes<Key>(row);
    buffered.right += CountSetLanes<Key>(row);
  };
  size_t unread = n;
  do {
    unread -= kKeys;
    distribute(tail + unread, kKeys);
  } while (unread >= kKeys);
  if constexpr (kKeys > 1) distribute(tail, n % kKeys);
  return buffered;
}

// Moves the keys that do not come after the pivot to the front and returns their number. The
// range must be longer than kSmallSortLimit.
template <class Order, class Key = KeyOf<Order>>
ORV_INLINE size_t PartitionByPivot(Key* keys, size_t n, Key pivot_key, Key* scratch) {
  constexpr size_t kKeys = kVectorKeys<Key>;
  constexpr size_t kStep = kPartitionStep<Key>;
  const VecOf<Order> pivot = BroadcastKey<Order>(pivot_key);
  Key* const left_buffer = scratch;
  Key* const right_buffer = scratch + kRightBufferOffset / sizeof(Key);

  // The main region is whole steps, and leaves a tail of at least one vector.
  const size_t main = (n - kKeys) / kStep * kStep;
  if constexpr (kSmallSortLimit<Key> + 1 < 2 * kStep + kKeys) {
    if (main < 2 * kStep) {
      const Buffered all = PartitionTail<Order>(keys, n, pivot, left_buffer, right_buffer);
      std::memcpy(keys, left_buffer, all.left * sizeof(Key));
      std::memcpy(keys + all.left, right_buffer, all.right * sizeof(Key));
      return all.left;
    }
  }
  const Buffered tail =
      PartitionTail<Order>(keys + main, n - main, pivot, left_buffer, right_buffer);
  const Step<Order> front = LoadStep<Order>(keys);
  const Step<Order> back = LoadStep<Order>(keys + main - kStep);

  // A copy of fixed length needs no loop. What it moves in excess lands on keys already loaded.
  constexpr size_t kLongestTail = kStep + (kKeys > 1 ? kKeys : 0);
  std::memcpy(keys + n - kLongestTail, right_buffer + tail.right - kLongestTail,
              kLongestTail * sizeof(Key));

  const Key* read_left = keys + kStep;
  const Key* read_right = keys + main - kStep;
  Key* write_left = keys;
  Key* write_right = keys + n - tail.right;
  const auto store_on_both_sides = [&](VecOf<Order> v) {
    const size_t row = RowOf<Order>(Order::ComesAfter(v, pivot));
    const VecOf<Order> arranged = kPartitionTable<sizeof(Key)>.Apply(v, row);
    Store(arranged, write_left);
    Store(arranged, write_right - kKeys);
    write_left += kKeys - CountSetLanes<Key>(row);
    write_right -= CountSetLanes<Key>(row);
  };

  // The room on the two sides adds up to two steps or more. Reading on the left when it has at
  // most one, and on the right otherwise, leaves a step on both: no store reaches an unread key.
  while (read_left != read_right) {
    const Key* from;
    if (read_left <= write_left + kStep) {
      from = read_left;
      read_left += kStep;
    } else {
      read_right -= kStep;
      from = read_right;
    }
    ORV_UNROLL for (const VecOf<Order> v : LoadStep<Order>(from)) store_on_both_sides(v);
  }

  ORV_UNROLL for (const VecOf<Order> v : front) store_on_both_sides(v);
  store_on_both_sides(back[0]);
  store_on_both_sides(back[1]);

  // The two vectors still held leave room to copy the left buffer in whole vectors. They then fill
  // the gap exactly: the stores of the first lie side by side, and those of the second coincide.
  std::memcpy(write_left, left_buffer, 2 * kVectorBytes);
  for (size_t i = 2 * kKeys; i < tail.left; i += kKeys) {
    Store(LoadKeys<Order>(left_buffer + i), write_left + i);
  }
  write_left += tail.left;
  store_on_both_sides(back[2]);
  store_on_both_sides(back[3]);
  return static_cast<size_t>(write_left - keys);
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_PARTITION_H_
