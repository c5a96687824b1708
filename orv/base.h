// The key types that the language lacks, and the mark of an exported function.

#ifndef ORV_BASE_H_
#define ORV_BASE_H_

#include <cstdint>

// The libraries are built with hidden visibility; only functions marked so leave them.
#define ORV_EXPORT __attribute__((visibility("default")))

namespace orv {

// An IEEE 754 half-precision number, as its bit pattern.
struct float16_t {
  uint16_t bits;
};

// An unsigned 128-bit integer, hi * 2^64 + lo.
struct alignas(16) uint128_t {
  uint64_t lo;
  uint64_t hi;
};

// Records that are sorted by `key`; `value` travels with it.
struct alignas(8) K32V32 {
  uint32_t value;
  uint32_t key;
};

struct alignas(16) K64V64 {
  uint64_t value;
  uint64_t key;
};

}  // namespace orv

#endif  // ORV_BASE_H_
