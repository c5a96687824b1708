/*
 * Turns lanes of a type known only at run time into text. ToString chooses a format by lane size
 * and then by the flags, and writes into the caller's buffer. PrintArray calls it once for each
 * lane, after a heading that uses TypeName, and sends everything to stderr.
 */
#include "orv/print.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "orv/lanes.h"
#include "orv/report.h"

namespace orv::detail {
namespace {

constexpr char kSourceName[] = "orv/print";

// Magnitudes below `tiny` would lose most of their digits in fixed notation.
void FormatFloat(double value, int digits, double tiny, char* out) {
  // With 4 digits and a `tiny` of 1e-4, 0.00002 prints as 2.0000E-05 instead of 0.0000. Zero takes
  // the exponent form too, while NaN fails the comparison and takes the fixed one.
  std::snprintf(out, kLaneTextBytes, std::abs(value) < tiny ? "%.*E" : "%.*f", digits, value);
}

template <class Integer>
void FormatInteger(const char* format, const void* lane, char* out) {
  // Lanes narrower than int are promoted when passed, so an unsigned byte of 255 arrives as 255
  // and prints as 0xFF.
  std::snprintf(out, kLaneTextBytes, format, LoadLane<Integer>(lane));
}

}  // namespace

void TypeName(const TypeInfo& info, size_t lane_count, char* out) {
  const char letter = info.is_float ? 'f' : (info.is_signed ? 'i' : 'u');
  const int bits = static_cast<int>(info.lane_bytes * 8);
  if (lane_count == 1) {
    std::snprintf(out, kTypeNameBytes, "%c%d", letter, bits);
  } else {
    std::snprintf(out, kTypeNameBytes, "%c%dx%d", letter, bits, static_cast<int>(lane_count));
  }
}

void ToString(const TypeInfo& info, const void* lane, char* out) {
  switch (info.lane_bytes) {
    case 1:
      if (info.is_signed) return FormatInteger<int8_t>("%d", lane, out);
      return FormatInteger<uint8_t>("0x%02X", lane, out);
    case 2:
      // Tested before `is_float`, so a lane with both flags gets the shorter bfloat16 format.
      if (info.is_bf16) return FormatFloat(LoadFloat16(info, lane), 3, 1e-3, out);
      if (info.is_float) return FormatFloat(LoadFloat16(info, lane), 4, 1e-4, out);
      return FormatInteger<uint16_t>("0x%04X", lane, out);
    case 4:
      if (info.is_float) return FormatFloat(LoadLane<float>(lane), 9, 1e-6f, out);
      if (info.is_signed) return FormatInteger<int32_t>("%d", lane, out);
      return FormatInteger<uint32_t>("%u", lane, out);
    case 8:
      if (info.is_float) return FormatFloat(LoadLane<double>(lane), 18, 1e-9, out);
      return FormatInteger<uint64_t>("0x%016" PRIx64, lane, out);
    case 16: {
      ORV_ASSERT(101, !info.is_float && !info.is_signed && !info.is_bf16);
      const auto value = LoadLane<uint128_t>(lane);
      std::snprintf(out, kLaneTextBytes, "0x%016" PRIx64 "_%016" PRIx64, value.hi, value.lo);
    }
  }
}

void PrintArray(const TypeInfo& info, const char* title, const void* lanes, size_t lane_count,
                size_t focus, size_t max_lanes) {
  // Unsigned subtraction would wrap for a focus of 0 or 1. With focus 5, 8 lanes and `max_lanes`
  // 7, begin is 3 and count is min(7, 5) = 5.
  const size_t begin = focus > 2 ? focus - 2 : 0;
  // Clamped as a count, because begin + max_lanes can wrap.
  const size_t count = begin < lane_count ? std::min(max_lanes, lane_count - begin) : 0;

  char type_name[kTypeNameBytes];
  TypeName(info, lane_count, type_name);
  std::fprintf(stderr, "%s %s [%d+ ->]:\n  ", type_name, title, static_cast<int>(begin));
  for (size_t i = 0; i < count; ++i) {
    // Must start empty: ToString writes nothing for an unknown lane size, and fprintf would then
    // read uninitialized memory.
    char text[kLaneTextBytes] = "";
    ToString(info, LaneAt(info, lanes, begin + i), text);
    std::fprintf(stderr, "%s,", text);
  }
  std::fputs(count == 0 ? "(out of bounds)\n" : "\n", stderr);
}

}  // namespace orv::detail
