// Text for vector lanes whose type is known only at run time. Safe on any thread, though output
// from several threads may interleave.

#ifndef ORV_PRINT_H_
#define ORV_PRINT_H_

#include <cstddef>
#include <cstdint>

#include "orv/base.h"

namespace orv::detail {

struct TypeInfo {
  uint64_t lane_bytes;
  bool is_float;
  bool is_signed;
  bool is_bf16;  // A 2-byte lane is a bfloat16, not an IEEE half-precision number.
};

// The most that TypeName and ToString write, terminator included. Longer text is cut.
inline constexpr size_t kTypeNameBytes = 64;
inline constexpr size_t kLaneTextBytes = 100;

// Writes a name such as "u16" for a single lane, or "f32x8" for any other count.
ORV_EXPORT void TypeName(const TypeInfo& info, size_t lane_count, char* out);

// Writes the value at `lane`, which need not be aligned. Floating-point lanes, 32-bit integers and
// signed bytes are decimal, all others hexadecimal. Leaves `out` untouched unless the lane has 1,
// 2, 4, 8 or 16 bytes, and aborts if a 16-byte lane has any flag set.
ORV_EXPORT void ToString(const TypeInfo& info, const void* lane, char* out);

// Writes to stderr a heading and at most `max_lanes` of the `lane_count` lanes, starting two before
// `focus`. Lanes of a size that ToString does not know appear as empty text.
ORV_EXPORT void PrintArray(const TypeInfo& info, const char* title, const void* lanes,
                           size_t lane_count, size_t focus, size_t max_lanes);

}  // namespace orv::detail

#endif  // ORV_PRINT_H_
