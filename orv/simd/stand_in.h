// The primitives of simd.h for machines other than AArch64, so that the same sort runs natively
// under sanitizers, the fuzzer and a real clock.

#ifndef ORV_SIMD_STAND_IN_H_
#define ORV_SIMD_STAND_IN_H_

#ifdef __SSSE3__
#include <tmmintrin.h>
#endif

#include <bit>

#include "orv/simd/vec.h"

namespace orv::ORV_TARGET {

#ifdef __SSSE3__

template <class V>
ORV_INLINE V LookupBytes(V v, Vec<uint8_t> indices) {
  return BitCast<V>(_mm_shuffle_epi8(BitCast<__m128i>(v), BitCast<__m128i>(indices)));
}

template <class Element, class V>
ORV_INLINE size_t MaskToRow(V mask) {
  constexpr size_t kBytes = sizeof(Element);
  if constexpr (kBytes == 2) {
    const __m128i narrowed = _mm_packs_epi16(BitCast<__m128i>(mask), _mm_setzero_si128());
    return static_cast<unsigned>(_mm_movemask_epi8(narrowed));
  } else if constexpr (kBytes == 4) {
    return static_cast<unsigned>(_mm_movemask_ps(BitCast<__m128>(mask)));
  } else {
    return static_cast<unsigned>(_mm_movemask_pd(BitCast<__m128d>(mask))) >> (kBytes / 8 - 1);
  }
}

#else

template <class V>
ORV_INLINE V LookupBytes(V v, Vec<uint8_t> indices) {
  Vec<uint8_t> result{};
  for (size_t i = 0; i < kVectorBytes; ++i) result[i] = As<uint8_t>(v)[indices[i]];
  return BitCast<V>(result);
}

template <class Element, class V>
ORV_INLINE size_t MaskToRow(V mask) {
  constexpr size_t kBytes = sizeof(Element);
  size_t row = 0;
  for (size_t i = 0; i < kVectorBytes / kBytes; ++i) {
    row |= size_t{As<uint8_t>(mask)[(i + 1) * kBytes - 1] != 0} << i;
  }
  return row;
}

#endif

template <class Element, class V>
ORV_INLINE size_t CountSetBytes(V mask) {
  return static_cast<size_t>(std::popcount(MaskToRow<Element>(mask))) * sizeof(Element);
}

template <class V>
ORV_INLINE V OpaqueVec(V v) {
  return v;
}

template <class V>
ORV_INLINE V Select(V mask, V if_set, V if_clear) {
  return As<std::make_signed_t<LaneOf<V>>>(mask) < 0 ? if_set : if_clear;
}

// Lanes that compare as the numbers do. Half precision is missing from most machines, so it is
// turned from sign and magnitude into two's complement.
template <class V>
ORV_INLINE auto AsNumbers(V bits) {
  if constexpr (sizeof(LaneOf<V>) == 2) {
    const auto magnitude = As<int16_t>(bits & 0x7FFF);
    return As<int16_t>(bits) < 0 ? -magnitude : magnitude;
  } else {
    return As<std::conditional_t<sizeof(LaneOf<V>) == 4, float, double>>(bits);
  }
}

template <class V>
ORV_INLINE V FloatGreater(V a, V b) {
  return BitCast<V>(AsNumbers(a) > AsNumbers(b));
}

template <class V>
ORV_INLINE V FloatEqual(V a, V b) {
  const V equal = BitCast<V>(AsNumbers(a) == AsNumbers(b));
  if constexpr (sizeof(LaneOf<V>) == 2) {
    constexpr int16_t kInfinity = 0x7C00;
    return equal & BitCast<V>(As<int16_t>(a & 0x7FFF) <= kInfinity);
  } else {
    return equal;
  }
}

// As signed integers the bits are in order, unless both are negative: then the order is reversed.
template <class V>
ORV_INLINE V FloatMin(V a, V b) {
  using Signed = std::make_signed_t<LaneOf<V>>;
  const auto x = As<Signed>(a);
  const auto y = As<Signed>(b);
  return ((x > y) ^ (x & y)) < 0 ? b : a;
}

template <class V>
ORV_INLINE V FloatMax(V a, V b) {
  return a ^ b ^ FloatMin(a, b);
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_SIMD_STAND_IN_H_
