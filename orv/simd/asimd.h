// The primitives of simd.h in Advanced SIMD.

#ifndef ORV_SIMD_ASIMD_H_
#define ORV_SIMD_ASIMD_H_

#include <arm_neon.h>

#include "orv/simd/vec.h"

namespace orv::ORV_TARGET {

template <class V>
ORV_INLINE V LookupBytes(V v, Vec<uint8_t> indices) {
  return BitCast<V>(vqtbl1q_u8(BitCast<uint8x16_t>(v), BitCast<uint8x16_t>(indices)));
}

template <size_t kBytes, class V>
ORV_INLINE size_t MaskToRow(V mask) {
  if constexpr (kBytes == 2) {
    constexpr uint16x8_t kLaneBit = {1, 2, 4, 8, 16, 32, 64, 128};
    return vaddvq_u16(BitCast<uint16x8_t>(mask) & kLaneBit);
  } else if constexpr (kBytes == 4) {
    constexpr uint32x4_t kLaneBit = {1, 2, 4, 8};
    return vaddvq_u32(BitCast<uint32x4_t>(mask) & kLaneBit);
  } else if constexpr (kBytes == 8 && sizeof(LaneOf<V>) == 4) {
    constexpr uint32x4_t kLaneBit = {0, 1, 0, 2};
    return vaddvq_u32(BitCast<uint32x4_t>(mask) & kLaneBit);
  } else if constexpr (kBytes == 8) {
    constexpr uint64x2_t kLaneBit = {1, 2};
    return vaddvq_u64(BitCast<uint64x2_t>(mask) & kLaneBit);
  } else {
    return 0 - mask[1];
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
