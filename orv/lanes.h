// Reads lanes that are described by a TypeInfo, from memory of any alignment.

#ifndef ORV_LANES_H_
#define ORV_LANES_H_

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "orv/print.h"

namespace orv::detail {

inline const void* LaneAt(const TypeInfo& info, const void* lanes, size_t index) {
  return static_cast<const std::byte*>(lanes) + index * info.lane_bytes;
}

template <class T>
T LoadLane(const void* lane) {
  T value;
  std::memcpy(&value, lane, sizeof(value));
  return value;
}

inline float WidenHalf(uint16_t bits) {
  const int exponent = bits >> 10 & 0x1F;
  const int fraction = bits & 0x3FF;
  float magnitude;
  if (exponent == 0x1F) {
    magnitude = fraction == 0 ? INFINITY : NAN;
  } else if (exponent == 0) {
    magnitude = std::ldexp(static_cast<float>(fraction), -24);
  } else {
    magnitude = std::ldexp(static_cast<float>(0x400 | fraction), exponent - 25);
  }
  return (bits & 0x8000) != 0 ? -magnitude : magnitude;
}

// The value of a lane in either 16-bit format; a float holds both exactly.
inline float LoadFloat16(const TypeInfo& info, const void* lane) {
  const auto bits = LoadLane<uint16_t>(lane);
  return info.is_bf16 ? std::bit_cast<float>(uint32_t{bits} << 16) : WidenHalf(bits);
}

}  // namespace orv::detail

#endif  // ORV_LANES_H_
