/*
 * Tests the aligned allocator with null callbacks and with Recorder, which hands out a block of
 * the test's choosing and logs requests and releases. From the logs the tests tell how many bytes
 * were asked for, which address was given back, and whether the destructor callback ran before the
 * release.
 */
#include "orv/aligned_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/reports.h"

namespace orv {
namespace {

// An allocator that answers every request with `block` and remembers its calls.
struct Recorder {
  static void* Allocate(void* opaque, size_t bytes) {
    auto* self = static_cast<Recorder*>(opaque);
    self->requests.push_back(bytes);
    return self->block;
  }
  static void Free(void* opaque, void* memory) {
    static_cast<Recorder*>(opaque)->released.push_back(memory);
  }

  // Comes first so that Recorder{address} sets it alone. While it is null, every request fails.
  void* block = nullptr;
  std::vector<size_t> requests{};
  std::vector<void*> released{};
};

TEST(AlignedAllocator, MallocBlocksAreAlignedAndWritable) {
  for (const size_t size : {1u, 127u, 128u, 129u, 100'000u}) {
    void* payload = AllocateAlignedBytes(size, nullptr, nullptr);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(payload) % 128, 0u);
    std::memset(payload, 0xFF, size);
    FreeAlignedBytes(payload, nullptr, nullptr);
  }
}

TEST(AlignedAllocator, AlignsAnyAddressAndReleasesTheOriginal) {
  alignas(128) char arena[512];
  for (size_t offset = 0; offset < 128; ++offset) {
    Recorder recorder{arena + offset};
    void* payload = AllocateAlignedBytes(10, Recorder::Allocate, &recorder);
    // This is the second multiple of 128 above the block's address, for offset 0 as for 127.
    EXPECT_EQ(payload, arena + 256);
    // That is 10 bytes of payload and 256 of overhead. At offset 0 the payload ends at arena +
    // 266, exactly where the block does.
    EXPECT_EQ(recorder.requests, std::vector<size_t>{266});
    FreeAlignedBytes(payload, Recorder::Free, &recorder);
    EXPECT_EQ(recorder.released, std::vector<void*>{arena + offset});
  }
}

TEST(AlignedAllocator, FailsWithTheAllocatorAndNeverAsksForAnOversizedBlock) {
  constexpr size_t kLargest = 0x7FFF'FFFF'FFFF'FFFE;
  Recorder recorder;
  for (const size_t size : {kLargest, kLargest + 1, SIZE_MAX}) {
    EXPECT_EQ(AllocateAlignedBytes(size, Recorder::Allocate, &recorder), nullptr);
  }
  // Only the first size reaches the allocator, whose null block makes the call fail; the two
  // larger ones are refused beforehand. The sum still fits in size_t.
  EXPECT_EQ(recorder.requests, std::vector<size_t>{kLargest + 256});
}

TEST(AlignedAllocator, DestroysBeforeItReleases) {
  // Being static, it can be used in the lambda below without a capture.
  static Recorder recorder;
  char arena[512];
  // Replaces the logs too, so a repeated run in the same process starts with empty ones.
  recorder = {arena};
  auto* payload = static_cast<size_t*>(AllocateAlignedBytes(24, Recorder::Allocate, &recorder));
  *payload = 0;
  AlignedDeleter::DeleteAlignedArray(payload, Recorder::Free, &recorder, [](void* p, size_t size) {
    EXPECT_TRUE(recorder.released.empty());
    *static_cast<size_t*>(p) += size;
  });
  // The callback added the size to a zeroed payload, so 24 shows that it ran exactly once. The
  // payload is still readable because Recorder::Free only logs the address.
  EXPECT_EQ(*payload, 24u);
  EXPECT_EQ(recorder.released, std::vector<void*>{arena});

  payload = static_cast<size_t*>(AllocateAlignedBytes(24, Recorder::Allocate, &recorder));
  AlignedDeleter::DeleteAlignedArray(payload, Recorder::Free, &recorder, nullptr);
  // Without a destructor callback the block is released all the same.
  EXPECT_EQ(recorder.released.size(), 2u);
}

TEST(AlignedAllocator, NullBlocksReachNoCallback) {
  Recorder recorder;
  FreeAlignedBytes(nullptr, Recorder::Free, &recorder);
  AlignedDeleter::DeleteAlignedArray(nullptr, Recorder::Free, &recorder,
                                     [](void*, size_t) { ADD_FAILURE(); });
  EXPECT_TRUE(recorder.released.empty());
}

TEST(AlignedAllocatorDeathTest, RefusesAnEmptyPayload) {
  EXPECT_ASSERTION(AllocateAlignedBytes(0, nullptr, nullptr), "orv/aligned_allocator", 71,
                   "payload_size != 0");
}

}  // namespace
}  // namespace orv
