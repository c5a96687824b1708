// Sorting networks for up to kSmallSortLimit keys: straight-line code in registers.
//
// A network holds its keys as a matrix with one vector per row. It sorts the columns, all at once,
// and then merges them in pairs until a single run is left.

#ifndef ORV_CONTRIB_SORT_ENGINE_NETWORKS_H_
#define ORV_CONTRIB_SORT_ENGINE_NETWORKS_H_

#include <array>
#include <bit>

#include "orv/contrib/sort/engine/orders.h"

namespace orv::ORV_TARGET {

struct Comparator {
  uint8_t lower;
  uint8_t upper;
};

// For each size, the network with the fewest comparators known. One line is one layer.
template <size_t kRows>
inline constexpr Comparator kColumnNetwork[] = {{0, 1}};

template <>
inline constexpr Comparator kColumnNetwork<4>[] = {
    {0, 2}, {1, 3},  //
    {0, 1}, {2, 3},  //
    {1, 2},
};

template <>
inline constexpr Comparator kColumnNetwork<8>[] = {
    {0, 2}, {1, 3}, {4, 6}, {5, 7},  //
    {0, 4}, {1, 5}, {2, 6}, {3, 7},  //
    {0, 1}, {2, 3}, {4, 5}, {6, 7},  //
    {2, 4}, {3, 5},                  //
    {1, 4}, {3, 6},                  //
    {1, 2}, {3, 4}, {5, 6},
};

template <>
inline constexpr Comparator kColumnNetwork<16>[] = {
    {0, 1}, {2, 3},  {4, 5},  {6, 7},   {8, 9},   {10, 11}, {12, 13}, {14, 15},  //
    {0, 2}, {1, 3},  {4, 6},  {5, 7},   {8, 10},  {9, 11},  {12, 14}, {13, 15},  //
    {0, 4}, {1, 5},  {2, 6},  {3, 7},   {8, 12},  {9, 13},  {10, 14}, {11, 15},  //
    {0, 8}, {1, 9},  {2, 10}, {3, 11},  {4, 12},  {5, 13},  {6, 14},  {7, 15},   //
    {1, 2}, {3, 12}, {4, 8},  {5, 10},  {6, 9},   {7, 11},  {13, 14},            //
    {1, 4}, {2, 8},  {5, 6},  {7, 13},  {9, 10},  {11, 14},                      //
    {2, 4}, {3, 8},  {7, 12}, {11, 13},                                          //
    {3, 5}, {6, 8},  {7, 9},  {10, 12},                                          //
    {3, 4}, {5, 6},  {7, 8},  {9, 10},  {11, 12},                                //
    {6, 7}, {8, 9},
};

// The keys of one network, in registers.
template <class Order, size_t kCapacity>
class Matrix {
 public:
  // Sorts the kCapacity keys that lie in two halves at `lower` and `upper`.
  static ORV_INLINE Matrix Sorted(const void* lower, const void* upper) {
    Matrix matrix;
    matrix.LoadHalf(0, lower);
    matrix.LoadHalf(kRows / 2, upper);
    matrix.SortColumns();
    if constexpr (kColumns > 1) matrix.MergeRuns<kColumns>();
    return matrix;
  }

  ORV_INLINE void StoreLowerHalf(void* to) const { StoreHalf(0, to); }
  ORV_INLINE void StoreUpperHalf(void* to) const { StoreHalf(kRows / 2, to); }

 private:
  static constexpr size_t kKeyBytes = sizeof(KeyOf<Order>);
  static constexpr size_t kRows = kCapacity <= 8 ? kCapacity : kCapacity <= 32 ? 8 : 16;
  static constexpr size_t kColumns = kCapacity / kRows;
  static constexpr size_t kRowBytes = kColumns * kKeyBytes;

  // Short rows take half vectors, which small cores process at twice the rate.
  static constexpr bool kHalfVectors = kRowBytes < kVectorBytes && kKeyBytes < 8;
  using Row = Vec<typename Order::Lane, kHalfVectors ? kVectorBytes / 2 : kVectorBytes>;

  ORV_INLINE void LoadHalf(size_t first_row, const void* from) {
    ORV_UNROLL for (size_t i = 0; i < kRows / 2; ++i) {
      rows_[first_row + i] = Load<Row, kRowBytes>(static_cast<const char*>(from) + i * kRowBytes);
    }
  }

  ORV_INLINE void StoreHalf(size_t first_row, void* to) const {
    ORV_UNROLL for (size_t i = 0; i < kRows / 2; ++i) {
      // Opaque, or Clang fuses the last zips with the stores into slower interleaving ones.
      Store<Row, kRowBytes>(OpaqueVec(rows_[first_row + i]),
                            static_cast<char*>(to) + i * kRowBytes);
    }
  }

  static ORV_INLINE void CompareExchange(Row& lower, Row& upper) {
    const Row first = Order::FirstOfTwo(lower, upper);
    upper = Order::LastOfTwo(lower, upper);
    lower = first;
  }

  // Deals the blocks of two rows out alternately: a0 a1 a2 a3, b0 b1 b2 b3 -> a0 b0 a1 b1, a2 b2..
  template <size_t kBlockBytes>
  static ORV_INLINE void Zip(Row& a, Row& b) {
    // For two blocks this is a transposition, which also suits rows that do not fill their vector.
    constexpr bool kTwoBlocks = kRowBytes == 2 * kBlockBytes;
    const Row lower = kTwoBlocks ? EvenBlocks<kBlockBytes>(a, b) : ZipLower<kBlockBytes>(a, b);
    b = kTwoBlocks ? OddBlocks<kBlockBytes>(a, b) : ZipUpper<kBlockBytes>(a, b);
    a = lower;
  }

  ORV_INLINE void SortColumns() {
    ORV_UNROLL for (const Comparator& comparator : kColumnNetwork<kRows>) {
      CompareExchange(rows_[comparator.lower], rows_[comparator.upper]);
    }
  }

  // Batcher's bitonic merges, from kRuns sorted runs down to one that reads row by row.
  //
  // On entry, column c belongs to run c % kRuns, and rows 2i and 2i + 1 hold the even and the odd
  // positions of the same stretch of each run. (Sorted columns are such runs.) Run r merges with
  // run r + kRuns / 2, and all pairs do so at once: a block has one key of each pair.
  template <size_t kRuns>
  ORV_INLINE void MergeRuns() {
    constexpr size_t kBlockBytes = kRuns / 2 * kKeyBytes;

    // One run forwards and the other backwards make a bitonic sequence of blocks.
    Row bitonic[kRows];
    ORV_UNROLL for (size_t i = 0; i < kRows / 2; ++i) {
      bitonic[i] = EvenBlocks<kBlockBytes>(rows_[2 * i], rows_[2 * i + 1]);
      Row& backwards = bitonic[kRows - 1 - i];
      backwards = OddBlocks<kBlockBytes>(rows_[2 * i + 1], rows_[2 * i]);
      if constexpr (kRuns < kColumns) backwards = ReverseBlocks<2 * kBlockBytes>(backwards);
    }

    // Distances of a row and more.
    ORV_UNROLL for (size_t distance = kRows / 2; distance > 0; distance /= 2) {
      ORV_UNROLL for (size_t i = 0; i < kRows; ++i) {
        if ((i & distance) == 0) CompareExchange(bitonic[i], bitonic[i + distance]);
      }
    }

    // Distances within a row. Each zip of two rows brings the partners at the next distance into
    // the same lane of either, and the last leaves them as the next merge expects them.
    ORV_UNROLL for (size_t i = 0; i < kRows; i += 2) {
      Row a = bitonic[i];
      Row b = bitonic[i + 1];
      ORV_UNROLL for (size_t distance = kColumns / kRuns; distance > 0; distance /= 2) {
        Zip<kBlockBytes>(a, b);
        CompareExchange(a, b);
      }
      if constexpr (kRuns == 2) Zip<kKeyBytes>(a, b);
      rows_[i] = a;
      rows_[i + 1] = b;
    }
    if constexpr (kRuns > 2) MergeRuns<kRuns / 2>();
  }

  Row rows_[kRows];
};

// Sorts exactly kCapacity keys.
template <class Order, size_t kCapacity>
ORV_INLINE void SortFullNetwork(KeyOf<Order>* keys) {
  const auto matrix = Matrix<Order, kCapacity>::Sorted(keys, keys + kCapacity / 2);
  matrix.StoreLowerHalf(keys);
  matrix.StoreUpperHalf(keys + kCapacity / 2);
}

// Fills a network's spare places, and sorts behind every key.
template <class Order>
inline constexpr KeyOf<Order> kPadKey = Order::kLastInOrder;

// Sorts n keys, for kCapacity / 2 < n <= kCapacity.
//
// The upper half is padded in the scratch area, where position p has slot p. Every copy moves the
// last kCapacity / 2 keys, which overlap the lower half, so that nothing branches on n.
template <class Order, size_t kCapacity>
void SmallNetwork(void* keys, size_t n, void* scratch) {
  using Key = KeyOf<Order>;
  constexpr size_t kHalf = kCapacity / 2;
  constexpr size_t kHalfBytes = kHalf * sizeof(Key);
  static_assert(3 * kHalfBytes <= kScratchBytes);
  Key* const array = static_cast<Key*>(keys);
  Key* const slots = static_cast<Key*>(scratch);
  if constexpr (kCapacity == 2) {
    SortFullNetwork<Order, 2>(array);
  } else {
    std::memcpy(slots + n - kHalf, array + n - kHalf, kHalfBytes);
    ORV_UNROLL for (size_t i = 0; i < kHalf; i += kVectorKeys<Key>) {
      Store(BroadcastKey<Order>(kPadKey<Order>), slots + n + i);
    }
    const auto matrix = Matrix<Order, kCapacity>::Sorted(array, slots + kHalf);
    matrix.StoreUpperHalf(slots + kHalf);
    std::memcpy(array + n - kHalf, slots + n - kHalf, kHalfBytes);
    matrix.StoreLowerHalf(array);
  }
}

template <class Order, size_t... kIndex>
constexpr auto MakeSmallNetworks(std::index_sequence<kIndex...>) {
  return std::array<void (*)(void*, size_t, void*), 9>{nullptr,
                                                       SmallNetwork<Order, 2 << kIndex>...};
}

// Slot i holds the network for up to 2^i keys.
template <class Order>
inline constexpr auto kSmallNetworks = MakeSmallNetworks<Order>(
    std::make_index_sequence<std::countr_zero(kSmallSortLimit<KeyOf<Order>>)>());

// Sorts at most kSmallSortLimit keys. Records with equal keys come out in the order of their
// values.
template <class Order>
ORV_INLINE void SortSmall(KeyOf<Order>* keys, size_t n, KeyOf<Order>* scratch) {
  if (n >= 2) kSmallNetworks<typename Order::Whole>[std::bit_width(n - 1)](keys, n, scratch);
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_NETWORKS_H_
