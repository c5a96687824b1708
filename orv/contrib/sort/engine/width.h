// The engine's sizes. All of them follow from how many keys fit into a vector.

#ifndef ORV_CONTRIB_SORT_ENGINE_WIDTH_H_
#define ORV_CONTRIB_SORT_ENGINE_WIDTH_H_

#include <cstddef>

#include "orv/simd/simd.h"

namespace orv::ORV_TARGET {

template <class Key>
inline constexpr size_t kVectorKeys = kVectorBytes / sizeof(Key);

// The largest range that one network sorts: 16 vectors of narrow keys, or 8 vectors of keys whose
// compare-exchange needs several instructions and registers.
template <class Key>
inline constexpr size_t kSmallSortLimit = (sizeof(Key) <= 4 ? 16 : 8) * kVectorKeys<Key>;

// Samples are drawn from whole cache lines, because a line costs no more to fetch than a key.
inline constexpr size_t kChunkBytes = 64;
template <class Key>
inline constexpr size_t kChunkKeys = kChunkBytes / sizeof(Key);
template <class Key>
inline constexpr size_t kSampleKeys = 2 * kChunkKeys<Key>;

// The partition takes this much for each branch that depends on the keys.
inline constexpr size_t kStepBytes = 4 * kVectorBytes;
template <class Key>
inline constexpr size_t kPartitionStep = kStepBytes / sizeof(Key);

// All the memory that a sort needs besides its stack frames. No step expects anything of its
// contents, so one area serves every level: the samples, a network's upper half and the partition's
// left buffer each start at its beginning.
inline constexpr size_t kScratchBytes = 384;
inline constexpr size_t kRightBufferOffset = 208;

template <class Key>
struct alignas(kVectorBytes) SortScratch {
  Key keys[kScratchBytes / sizeof(Key)];
};

// How many keys lie between `keys` and the next multiple of kBytes.
template <size_t kBytes, class Key>
ORV_INLINE size_t KeysBeforeBoundary(const Key* keys) {
  return (0 - reinterpret_cast<uintptr_t>(keys)) % kBytes / sizeof(Key);
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_WIDTH_H_
