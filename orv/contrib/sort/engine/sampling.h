// Drawing samples from a range, and choosing a pivot among them.

#ifndef ORV_CONTRIB_SORT_ENGINE_SAMPLING_H_
#define ORV_CONTRIB_SORT_ENGINE_SAMPLING_H_

#include <algorithm>

#include "orv/contrib/sort/engine/orders.h"
#include "orv/contrib/sort/generator.h"

namespace orv::ORV_TARGET {

// Maps the low 32 bits of `random` evenly onto the chunks, without a division.
ORV_INLINE size_t PickChunk(uint64_t random, uint32_t chunks) {
  return static_cast<uint32_t>(random) * uint64_t{chunks} >> 32;
}

template <class Order, class V>
ORV_INLINE V MedianOfThree(V a, V b, V c) {
  return Order::FirstOfTwo(Order::LastOfTwo(Order::FirstOfTwo(a, b), c), Order::LastOfTwo(a, b));
}

// Writes kSampleKeys samples, each the median of the keys at one position of three random chunks.
// The range must be longer than kSmallSortLimit, so that it holds an aligned chunk.
template <class Order, class Key = KeyOf<Order>>
ORV_INLINE void SampleMedians(const Key* keys, size_t n, GeneratorState& state, Key* samples) {
  const size_t skipped = KeysBeforeBoundary<kChunkBytes>(keys);
  const auto chunks =
      static_cast<uint32_t>(std::min<size_t>((n - skipped) / kChunkKeys<Key>, UINT32_MAX));

  const Key* const first_chunk = keys + skipped;
  const Key* picked[6];
  ORV_UNROLL for (size_t i = 0; i < 6; i += 2) {
    const uint64_t random = GeneratorNext(state);
    picked[i] = first_chunk + PickChunk(random, chunks) * kChunkKeys<Key>;
    picked[i + 1] = first_chunk + PickChunk(random >> 32, chunks) * kChunkKeys<Key>;
  }

  // Nothing is stored until all is loaded, which lets the compiler pair the accesses.
  constexpr size_t kChunkVectors = kChunkBytes / kVectorBytes;
  VecOf<Order> medians[2 * kChunkVectors];
  ORV_UNROLL for (size_t i = 0; i < 2 * kChunkVectors; ++i) {
    const Key* const* three = picked + i / kChunkVectors * 3;
    const size_t at = i % kChunkVectors * kVectorKeys<Key>;
    medians[i] =
        MedianOfThree<Order>(LoadKeys<Order>(three[0] + at), LoadKeys<Order>(three[2] + at),
                             LoadKeys<Order>(three[1] + at));
  }
  ORV_UNROLL for (size_t i = 0; i < 2 * kChunkVectors; ++i) {
    Store(medians[i], samples + i * kVectorKeys<Key>);
  }
}

template <class Order, class Key = KeyOf<Order>>
ORV_INLINE bool AllSamplesEqual(const Key* samples) {
  // One comparison settles it for almost every range.
  if (!KeyEquals<Order>(samples[0], samples[kSampleKeys<Key> - 1])) [[likely]]
    return false;
  const VecOf<Order> first = BroadcastKey<Order>(samples[0]);
  VecOf<Order> differs{};
  ORV_UNROLL for (size_t i = 0; i < kSampleKeys<Key>; i += kVectorKeys<Key>) {
    differs |= ~Order::Equals(LoadKeys<Order>(samples + i), first);
  }
  return MaskToRow<Key>(differs) == 0;
}

// Picks the pivot that splits the sorted samples most evenly. They must not all be equal; some
// sample then comes after the pivot, so neither side of the partition is empty.
template <class Order, class Key = KeyOf<Order>>
ORV_INLINE Key PivotFromSample(const Key* samples) {
  constexpr size_t kMiddle = kSampleKeys<Key> / 2;
  const Key middle = samples[kMiddle];
  if (!KeyEquals<Order>(samples[kMiddle - 1], middle)) [[likely]]
    return samples[kMiddle - 1];

  // Equal keys go to the same side, so the cut is at one end of the middle sample's run.
  size_t begin = kMiddle - 1;
  while (begin > 0 && KeyEquals<Order>(samples[begin - 1], middle)) --begin;
  if (begin == 0) return samples[0];
  size_t end = kMiddle + 1;
  while (end < kSampleKeys<Key> && KeyEquals<Order>(samples[end], middle)) ++end;
  const bool cut_at_end = end < kSampleKeys<Key> && end - kMiddle <= kMiddle - begin;
  return cut_at_end ? middle : samples[begin - 1];
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_SAMPLING_H_
