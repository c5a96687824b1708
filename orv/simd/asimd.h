// The primitives of simd.h in Advanced SIMD.

#ifndef ORV_SIMD_ASIMD_H_
#define ORV_SIMD_ASIMD_H_

#include <arm_neon.h>

#include "orv/simd/vec.h"

namespace orv::ORV_TARGET {

template <class V>
ORV_INLINE V OpaqueVec(V v) {
  __asm__("" : "+w"(v));
  return v;
}

// Clang would take two selections by a mask that it can see through apart into two comparisons.
template <class V>
ORV_INLINE V Select(V mask, V if_set, V if_clear) {
  mask = OpaqueVec(mask);
  return (mask & if_set) | (~mask & if_clear);
}

// There is no minimum or maximum of 64-bit lanes. Between them, these pairs need one comparison, or
// one saturating subtraction for the amount by which `a` exceeds `b`.
ORV_INLINE Vec<int64_t> Min(Vec<int64_t> a, Vec<int64_t> b) { return Select(Greater(a, b), b, a); }
ORV_INLINE Vec<int64_t> Max(Vec<int64_t> a, Vec<int64_t> b) { return Select(Greater(a, b), a, b); }
ORV_INLINE Vec<uint64_t> Min(Vec<uint64_t> a, Vec<uint64_t> b) { return a - vqsubq_u64(a, b); }
ORV_INLINE Vec<uint64_t> Max(Vec<uint64_t> a, Vec<uint64_t> b) { return b + vqsubq_u64(a, b); }

template <class V>
ORV_INLINE V LookupBytes(V v, Vec<uint8_t> indices) {
  return BitCast<V>(vqtbl1q_u8(As<uint8_t>(v), indices));
}

// No instruction gathers the bits of a mask, but adding up a weight for each set lane does. With
// 64-bit lanes there is room for a second sum: the set bytes come along in the upper half.
template <class Element, class V>
ORV_INLINE uint64_t WeighLanes(V mask) {
  if constexpr (sizeof(Element) == 2) {
    constexpr Vec<uint16_t> kLaneBit = {1, 2, 4, 8, 16, 32, 64, 128};
    return vaddvq_u16(As<uint16_t>(mask) & kLaneBit);
  } else if constexpr (sizeof(LaneOf<V>) == 4) {
    constexpr auto kLaneBit =
        sizeof(Element) == 4 ? Vec<uint32_t>{1, 2, 4, 8} : Vec<uint32_t>{0, 1, 0, 2};
    return vaddvq_u32(As<uint32_t>(mask) & kLaneBit);
  } else {
    constexpr Vec<uint64_t> kLaneBit = {0x8'0000'0001, 0x8'0000'0002};
    return vaddvq_u64(As<uint64_t>(mask) & kLaneBit);
  }
}

template <class Element, class V>
ORV_INLINE size_t MaskToRow(V mask) {
  if constexpr (sizeof(Element) == kVectorBytes) {
    // Opaque, or Clang moves the mask's operands to scalar registers one by one.
    return 0 - OpaqueVec(mask)[1];
  } else {
    return static_cast<uint32_t>(WeighLanes<Element>(mask));
  }
}

// Bits can be counted only in vector registers; a table saves the trip there and back.
template <size_t kElementBytes>
struct SetBytesTable {
  constexpr SetBytesTable() {
    for (size_t row = 1; row < sizeof(bytes); ++row) {
      bytes[row] = static_cast<uint8_t>(bytes[row / 2] + row % 2 * kElementBytes);
    }
  }

  uint8_t bytes[size_t{1} << kVectorBytes / kElementBytes] = {};
};

template <size_t kElementBytes>
inline constexpr SetBytesTable<kElementBytes> kSetBytes;

template <class Element, class V>
ORV_INLINE size_t CountSetBytes(V mask) {
  if constexpr (sizeof(Element) == kVectorBytes) {
    return MaskToRow<Element>(mask) * kVectorBytes;
  } else if constexpr (sizeof(LaneOf<V>) == 8) {
    return WeighLanes<Element>(mask) >> 32;
  } else {
    return kSetBytes<sizeof(Element)>.bytes[MaskToRow<Element>(mask)];
  }
}

#define ORV_FLOAT_PRIMITIVES(Bits, Floats, suffix)                                \
  ORV_INLINE Bits FloatGreater(Bits a, Bits b) {                                  \
    return BitCast<Bits>(vcgt##suffix(BitCast<Floats>(a), BitCast<Floats>(b)));   \
  }                                                                               \
  ORV_INLINE Bits FloatEqual(Bits a, Bits b) {                                    \
    return BitCast<Bits>(vceq##suffix(BitCast<Floats>(a), BitCast<Floats>(b)));   \
  }                                                                               \
  ORV_INLINE Bits FloatMin(Bits a, Bits b) {                                      \
    return BitCast<Bits>(vminnm##suffix(BitCast<Floats>(a), BitCast<Floats>(b))); \
  }                                                                               \
  ORV_INLINE Bits FloatMax(Bits a, Bits b) {                                      \
    return BitCast<Bits>(vmaxnm##suffix(BitCast<Floats>(a), BitCast<Floats>(b))); \
  }

using HalfVec16 = Vec<uint16_t, 8>;
using HalfVec32 = Vec<uint32_t, 8>;

ORV_FLOAT_PRIMITIVES(Vec<uint64_t>, float64x2_t, q_f64)
ORV_FLOAT_PRIMITIVES(Vec<uint32_t>, float32x4_t, q_f32)
ORV_FLOAT_PRIMITIVES(HalfVec32, float32x2_t, _f32)

#ifdef __ARM_FEATURE_FP16_VECTOR_ARITHMETIC
ORV_FLOAT_PRIMITIVES(Vec<uint16_t>, float16x8_t, q_f16)
ORV_FLOAT_PRIMITIVES(HalfVec16, float16x4_t, _f16)
#endif

#undef ORV_FLOAT_PRIMITIVES

}  // namespace orv::ORV_TARGET

#endif  // ORV_SIMD_ASIMD_H_
