// Vectors of integer lanes, and the operations that the compilers' vector extensions express on
// every architecture. The operators work lane by lane; floating-point numbers travel as their bits.
//
// Code that includes this header is compiled once per target, with ORV_TARGET naming the target's
// namespace. All of it must live in that namespace: the linker keeps one copy of an inline
// function, and it must never hand a processor the copy that was compiled for a better one.

#ifndef ORV_SIMD_VEC_H_
#define ORV_SIMD_VEC_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#define ORV_INLINE inline __attribute__((always_inline))
#define ORV_NOINLINE __attribute__((noinline))

// An array of vectors stays in registers only if every loop over it is unrolled.
#define ORV_UNROLL _Pragma("GCC unroll 64")

// Keeps the compiler from turning the branch around it into conditional moves.
#define ORV_KEEP_BRANCH() __asm__ volatile("")

namespace orv::ORV_TARGET {

inline constexpr size_t kVectorBytes = 16;

template <class Lane, size_t kBytes>
struct VecType {
  using type __attribute__((vector_size(kBytes))) = Lane;
};

// Lane 0 comes from the lowest address. Half vectors of 8 bytes exist too.
template <class Lane, size_t kBytes = kVectorBytes>
using Vec = typename VecType<Lane, kBytes>::type;

template <class V>
using LaneOf = std::remove_cvref_t<decltype(std::declval<V>()[0])>;

template <size_t kBytes>
using Unsigned =
    std::tuple_element_t<__builtin_ctz(kBytes), std::tuple<uint8_t, uint16_t, uint32_t, uint64_t>>;

template <class To, class From>
constexpr ORV_INLINE To BitCast(const From& from) {
  return __builtin_bit_cast(To, from);
}

// Hides how a pointer was computed, so that the compiler computes it just so.
template <class T>
ORV_INLINE T* Opaque(T* pointer) {
  __asm__("" : "+r"(pointer));
  return pointer;
}

// The same bits, cut into other lanes.
template <class Lane, class V>
ORV_INLINE Vec<Lane, sizeof(V)> As(V v) {
  return BitCast<Vec<Lane, sizeof(V)>>(v);
}

// A vector filled with copies of the value, which may be wider than a lane.
template <class V, class T>
ORV_INLINE V Broadcast(T value) {
  if constexpr (sizeof(T) == sizeof(V)) {
    return BitCast<V>(value);
  } else {
    using Bits = Unsigned<sizeof(T)>;
    return BitCast<V>(Vec<Bits, sizeof(V)>{} + BitCast<Bits>(value));
  }
}

// Loads and stores need no alignment. A partial one covers the lowest lanes; those above get
// copies.
template <class V, size_t kBytes = sizeof(V)>
ORV_INLINE V Load(const void* from) {
  Vec<uint8_t, kBytes> bytes;
  std::memcpy(&bytes, from, kBytes);
  return Broadcast<V>(bytes);
}

template <class V, size_t kBytes = sizeof(V)>
ORV_INLINE void Store(V v, void* to) {
  if constexpr (kBytes == sizeof(V)) {
    std::memcpy(to, &v, kBytes);
  } else {
    const Unsigned<kBytes> part = As<Unsigned<kBytes>>(v)[0];
    std::memcpy(to, &part, kBytes);
  }
}

// A mask is a vector whose lanes are all ones where something holds and zero elsewhere.
template <class V>
ORV_INLINE V Greater(V a, V b) {
  return BitCast<V>(a > b);
}

template <class V>
ORV_INLINE V Equal(V a, V b) {
  return BitCast<V>(a == b);
}

// The mask of the first `bytes` bytes.
template <class V>
ORV_INLINE V ValidLanes(size_t bytes) {
  constexpr Vec<int8_t> kLaneIndex = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return BitCast<V>(kLaneIndex < static_cast<int8_t>(bytes));
}

template <class V>
ORV_INLINE V Min(V a, V b) {
  return a > b ? b : a;
}

template <class V>
ORV_INLINE V Max(V a, V b) {
  return a > b ? a : b;
}

template <class Source, class V, size_t... kIndex>
ORV_INLINE V ShuffleLanes(V a, V b, std::index_sequence<kIndex...>) {
  return __builtin_shufflevector(a, b, Source{}(kIndex, sizeof...(kIndex))...);
}

// Rearranges blocks of kBlockBytes. Block i of the result is block source(i, n) of the 2n blocks
// in `a` and `b`, where `source` is a lambda without captures.
template <size_t kBlockBytes, class V, class Source>
ORV_INLINE V Shuffle(V a, V b, Source /*source*/) {
  using Block = Unsigned<kBlockBytes>;
  constexpr auto kBlocks = std::make_index_sequence<sizeof(V) / kBlockBytes>();
  return BitCast<V>(ShuffleLanes<Source>(As<Block>(a), As<Block>(b), kBlocks));
}

// a0 a1 a2 a3, b0 b1 b2 b3 -> a0 b0 a2 b2
template <size_t kBlockBytes, class V>
ORV_INLINE V EvenBlocks(V a, V b) {
  return Shuffle<kBlockBytes>(a, b, [](size_t i, size_t n) { return i - i % 2 + i % 2 * n; });
}

// a0 a1 a2 a3, b0 b1 b2 b3 -> a1 b1 a3 b3
template <size_t kBlockBytes, class V>
ORV_INLINE V OddBlocks(V a, V b) {
  return Shuffle<kBlockBytes>(a, b, [](size_t i, size_t n) { return i - i % 2 + 1 + i % 2 * n; });
}

// a0 a1 a2 a3, b0 b1 b2 b3 -> a0 b0 a1 b1
template <size_t kBlockBytes, class V>
ORV_INLINE V ZipLower(V a, V b) {
  return Shuffle<kBlockBytes>(a, b, [](size_t i, size_t n) { return i / 2 + i % 2 * n; });
}

// a0 a1 a2 a3, b0 b1 b2 b3 -> a2 b2 a3 b3
template <size_t kBlockBytes, class V>
ORV_INLINE V ZipUpper(V a, V b) {
  return Shuffle<kBlockBytes>(a, b, [](size_t i, size_t n) { return (n + i) / 2 + i % 2 * n; });
}

// v0 v1 v2 v3 -> v3 v2 v1 v0
template <size_t kBlockBytes, class V>
ORV_INLINE V ReverseBlocks(V v) {
  return Shuffle<kBlockBytes>(v, v, [](size_t i, size_t n) { return n - 1 - i; });
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_SIMD_VEC_H_
