// The in-place partition, without a branch per key.
//
// A table lookup moves the keys of a vector that go left in front of those that go right. The
// whole vector is then stored twice, once at the edge of each side; each side keeps its own keys,
// and later stores overwrite the rest. The room for this comes from holding the first and the last
// step of the range in registers until the end.
//
//   | left side | room | unread keys | room | right side |
//
// Positions and sizes are in bytes, which makes the geometry the same for every key type.

#ifndef ORV_CONTRIB_SORT_ENGINE_PARTITION_H_
#define ORV_CONTRIB_SORT_ENGINE_PARTITION_H_

#include <array>

#include "orv/contrib/sort/engine/lanes.h"

namespace orv::ORV_TARGET {

template <class Order>
using Step = std::array<VecOf<Order>, kStepBytes / kVectorBytes>;

template <class Order>
ORV_INLINE Step<Order> LoadStep(const char* from) {
  Step<Order> step;
  ORV_UNROLL for (size_t i = 0; i < step.size(); ++i) {
    step[i] = Load<VecOf<Order>>(from + i * kVectorBytes);
  }
  return step;
}

// The keys that do not make up whole steps, sorted into two buffers in the scratch area.
struct Tail {
  char* left_buffer;
  char* right_buffer;
  size_t left_bytes = 0;
  size_t right_bytes = 0;
};

// There must be at least one vector of keys.
template <class Order, class Key = KeyOf<Order>, class V = VecOf<Order>>
ORV_INLINE Tail PartitionTail(const char* keys, size_t bytes, V pivot, char* scratch) {
  Tail tail = {scratch, scratch + kRightBufferOffset};
  const auto distribute = [&](const char* from, size_t valid_bytes) {
    const V v = Load<V>(from);
    const V goes_right = Order::ComesAfter(v, pivot) & ValidLanes<V>(valid_bytes);
    const size_t row = MaskToRow<Key>(goes_right);
    const size_t right_bytes = CountSetBytes<Key>(goes_right);
    Store(kPartitionTable<sizeof(Key)>.Apply(v, row), tail.left_buffer + tail.left_bytes);
    Store(kCompressTable<sizeof(Key)>.Apply(v, row), tail.right_buffer + tail.right_bytes);
    tail.left_bytes += valid_bytes - right_bytes;
    tail.right_bytes += right_bytes;
  };
  do {
    bytes -= kVectorBytes;
    distribute(keys + bytes, kVectorBytes);
  } while (bytes >= kVectorBytes);
  if constexpr (sizeof(Key) < kVectorBytes) distribute(keys, bytes);
  return tail;
}

// The two edges of the space between the sides.
//
// Each vector narrows the space by its own size, however its keys divide. So only one edge depends
// on the keys, and the other is kept as an offset from it, which saves an instruction per vector.
template <class Order>
class Edges {
 public:
  ORV_INLINE Edges(char* left, char* right, VecOf<Order> pivot)
      : pivot_(pivot), right_(right), to_left_(left - right) {}

  ORV_INLINE char* Left() const { return right_ + to_left_; }

  // Needs a vector of room at each edge. The two may be the same bytes but must not overlap
  // otherwise.
  ORV_INLINE void Place(VecOf<Order> v) {
    using Key = KeyOf<Order>;
    const VecOf<Order> goes_right = Order::ComesAfter(v, pivot_);
    const size_t right_bytes = CountSetBytes<Key>(goes_right);
    v = kPartitionTable<sizeof(Key)>.Apply(v, MaskToRow<Key>(goes_right));
    Store(v, Left());
    Store(v, right_ - kVectorBytes);
    // Opaque, or the compilers work out both edges afresh from the counts of the whole step.
    right_ = Opaque(right_ - right_bytes);
    to_left_ += ptrdiff_t{kVectorBytes};
  }

  // Adds keys to the left side in whole vectors, which needs two vectors of room beyond them.
  ORV_INLINE void AppendLeft(const char* keys, size_t bytes) {
    // There are seldom more than this, so the loop below is rarely mispredicted.
    std::memcpy(Left(), keys, 2 * kVectorBytes);
    for (size_t i = 2 * kVectorBytes; i < bytes; i += kVectorBytes) {
      Store(Load<VecOf<Order>>(keys + i), Left() + i);
    }
    to_left_ += static_cast<ptrdiff_t>(bytes);
  }

 private:
  VecOf<Order> pivot_;
  char* right_;
  ptrdiff_t to_left_;
};

// Moves the keys that do not come after the pivot to the front and returns their number. The
// range must be longer than kSmallSortLimit.
template <class Order, class Key = KeyOf<Order>>
ORV_INLINE size_t PartitionByPivot(Key* keys, size_t n, Key pivot_key, Key* scratch) {
  const VecOf<Order> pivot = BroadcastKey<Order>(pivot_key);
  char* const buffers = reinterpret_cast<char*>(scratch);
  char* const begin = reinterpret_cast<char*>(keys);
  char* const end = reinterpret_cast<char*>(keys + n);

  // The main region is whole steps, and leaves a tail of at least one vector.
  const size_t bytes = n * sizeof(Key);
  const size_t main_bytes = (n - kVectorKeys<Key>) / kPartitionStep<Key> * kStepBytes;

  // Only a range of 17 64-bit keys is too short to spare a first and a last step.
  if (sizeof(Key) == 8 && main_bytes < 2 * kStepBytes) {
    const Tail all = PartitionTail<Order>(begin, bytes, pivot, buffers);
    std::memcpy(begin, all.left_buffer, all.left_bytes);
    std::memcpy(end - all.right_bytes, all.right_buffer, all.right_bytes);
    return all.left_bytes / sizeof(Key);
  }

  const Tail tail = PartitionTail<Order>(begin + main_bytes, bytes - main_bytes, pivot, buffers);
  const char* read_left = begin + kStepBytes;
  const char* read_right = begin + main_bytes - kStepBytes;
  const Step<Order> first = LoadStep<Order>(begin);
  const Step<Order> last = LoadStep<Order>(read_right);

  // A copy of fixed length needs no loop. What it moves in excess lands on keys already loaded.
  constexpr size_t kLongestTail = kStepBytes + (sizeof(Key) < kVectorBytes ? kVectorBytes : 0);
  std::memcpy(end - kLongestTail, tail.right_buffer + tail.right_bytes - kLongestTail,
              kLongestTail);
  Edges<Order> edges(begin, end - tail.right_bytes, pivot);

  // The room on the two sides adds up to two steps or more. Reading on the left when it has at
  // most one, and on the right otherwise, leaves a step on both: no store reaches an unread key.
  while (read_left != read_right) {
    Step<Order> step;
    if (read_left <= edges.Left() + kStepBytes) {
      step = LoadStep<Order>(read_left);
      read_left += kStepBytes;
      // Often mispredicted, and still faster than making each load wait for the previous step.
      ORV_KEEP_BRANCH();
    } else {
      read_right -= kStepBytes;
      step = LoadStep<Order>(read_right);
    }
    ORV_UNROLL for (const VecOf<Order> v : step) edges.Place(v);
  }

  // The last two vectors lend their room to the tail, and then close the space exactly.
  ORV_UNROLL for (const VecOf<Order> v : first) edges.Place(v);
  edges.Place(last[0]);
  edges.Place(last[1]);
  edges.AppendLeft(tail.left_buffer, tail.left_bytes);
  edges.Place(last[2]);
  edges.Place(last[3]);
  return static_cast<size_t>(edges.Left() - begin) / sizeof(Key);
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_PARTITION_H_
