#include "orv/aligned_allocator.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "orv/report.h"

namespace orv {
namespace {

constexpr char kSourceName[] = "orv/aligned_allocator";

// Sits directly before the payload, so that releasing a block needs only its address.
struct AllocationHeader {
  void* allocated;
  size_t payload_size;
};

// Rounding down to the alignment gives up less than half of this; the rest has room for the header.
constexpr size_t kExtraBytes = 2 * kPayloadAlignment;
static_assert(sizeof(AllocationHeader) <= kExtraBytes - kPayloadAlignment);

// No object can be larger, and adding kExtraBytes cannot wrap.
constexpr size_t kMaxPayloadSize = 0x7FFF'FFFF'FFFF'FFFE;

const AllocationHeader& HeaderOf(const void* payload) {
  return *(static_cast<const AllocationHeader*>(payload) - 1);
}

}  // namespace

void* AllocateAlignedBytes(size_t payload_size, AllocFunc alloc_func, void* opaque) {
  ORV_ASSERT(71, payload_size != 0);
  if (payload_size > kMaxPayloadSize) return nullptr;

  const size_t bytes = payload_size + kExtraBytes;
  void* const allocated = alloc_func != nullptr ? alloc_func(opaque, bytes) : std::malloc(bytes);
  if (allocated == nullptr) return nullptr;

  const size_t misalignment = reinterpret_cast<uintptr_t>(allocated) % kPayloadAlignment;
  std::byte* const payload = static_cast<std::byte*>(allocated) + (kExtraBytes - misalignment);
  new (payload - sizeof(AllocationHeader)) AllocationHeader{allocated, payload_size};
  return payload;
}

void FreeAlignedBytes(const void* aligned_pointer, FreeFunc free_func, void* opaque) {
  if (aligned_pointer == nullptr) return;
  void* const allocated = HeaderOf(aligned_pointer).allocated;
  if (free_func != nullptr) {
    free_func(opaque, allocated);
  } else {
    std::free(allocated);
  }
}

void AlignedDeleter::DeleteAlignedArray(void* aligned_pointer, FreeFunc free_func, void* opaque,
                                        ArrayDestroyFunc destroy_func) {
  if (aligned_pointer != nullptr && destroy_func != nullptr) {
    destroy_func(aligned_pointer, HeaderOf(aligned_pointer).payload_size);
  }
  FreeAlignedBytes(aligned_pointer, free_func, opaque);
}

}  // namespace orv
