// Memory that is aligned for any vector or cache line. These functions keep no state, so they are
// as thread-safe as the callbacks they are given.

#ifndef ORV_ALIGNED_ALLOCATOR_H_
#define ORV_ALIGNED_ALLOCATOR_H_

#include <cstddef>

#include "orv/base.h"

namespace orv {

inline constexpr size_t kPayloadAlignment = 128;

// The underlying allocator; null stands for malloc and free. An AllocFunc returns null on failure,
// and need not align its result. `opaque` is the caller's and is passed through unchanged.
using AllocFunc = void* (*)(void* opaque, size_t bytes);
using FreeFunc = void (*)(void* opaque, void* memory);

// Destroys what the caller built in a block. `payload_size` is the size it was allocated with.
using ArrayDestroyFunc = void (*)(void* aligned_pointer, size_t payload_size);

// Returns `payload_size` uninitialised bytes at a multiple of kPayloadAlignment, or null if the
// size is above 2^63 - 2 or the allocator fails. Aborts if `payload_size` is 0.
ORV_EXPORT void* AllocateAlignedBytes(size_t payload_size, AllocFunc alloc_func, void* opaque);

// Releases a block from AllocateAlignedBytes; `free_func` and `opaque` must match those it was
// allocated with. Does nothing if `aligned_pointer` is null.
ORV_EXPORT void FreeAlignedBytes(const void* aligned_pointer, FreeFunc free_func, void* opaque);

class AlignedDeleter {
 public:
  // Like FreeAlignedBytes, but first hands the block to `destroy_func` unless that is null.
  ORV_EXPORT static void DeleteAlignedArray(void* aligned_pointer, FreeFunc free_func, void* opaque,
                                            ArrayDestroyFunc destroy_func);
};

}  // namespace orv

#endif  // ORV_ALIGNED_ALLOCATOR_H_
