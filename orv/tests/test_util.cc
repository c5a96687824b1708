/*
 * Compares lanes according to their type and reports the first mismatch. AssertArrayEqual walks
 * two arrays and asks IsEqual about each pair of lanes, which turns to BytesEqual for integers and
 * to NearlyEqual for floating-point numbers. At the first unequal pair it prints both arrays
 * around that lane, then PrintMismatchAndAbort formats the two values and ends the process.
 */
#include "orv/tests/test_util.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "orv/lanes.h"
#include "orv/report.h"

namespace orv {

bool BytesEqual(const void* p1, const void* p2, size_t size, size_t* pos) {
  const auto* begin = static_cast<const std::byte*>(p1);
  const auto* difference =
      std::mismatch(begin, begin + size, static_cast<const std::byte*>(p2)).first;
  // An empty range ends here as well, with `pos` untouched.
  if (difference == begin + size) return true;
  if (pos != nullptr) *pos = static_cast<size_t>(difference - begin);
  return false;
}

namespace detail {
namespace {

constexpr char kSourceName[] = "orv/tests/test_util";

constexpr size_t kLanesShown = 7;

template <class Bits, class Float>
bool NearlyEqual(Float a, Float b) {
  // NaN patterns border on those of the infinities and of -0, so they get no tolerance.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // The braced list makes std::minmax return copies. Given two plain arguments it would return
  // references to temporaries that are gone by the next line.
  const auto [low, high] = std::minmax({std::bit_cast<Bits>(a), std::bit_cast<Bits>(b)});
  // The comparison is needed for +0 and -0, whose patterns lie far apart. The patterns 0x3F800000
  // and 0x3F800001 differ by 1 and pass by the second test, whose subtraction cannot wrap because
  // the operands are ordered.
  return a == b || high - low <= 1;
}

}  // namespace

bool IsEqual(const TypeInfo& info, const void* expected, const void* actual) {
  if (!info.is_float) return BytesEqual(expected, actual, info.lane_bytes, nullptr);
  switch (info.lane_bytes) {
    case 2:
      // The widened values have 32 bits, where neighbouring half-precision numbers are at least
      // 8192 patterns apart, so the tolerance never joins two different ones.
      return NearlyEqual<uint32_t>(LoadFloat16(info, expected), LoadFloat16(info, actual));
    case 4:
      return NearlyEqual<uint32_t>(LoadLane<float>(expected), LoadLane<float>(actual));
    case 8:
      return NearlyEqual<uint64_t>(LoadLane<double>(expected), LoadLane<double>(actual));
    default:
      ORV_ABORT(75, "Unexpected float size %d\n", static_cast<int>(info.lane_bytes));
  }
}

void PrintMismatchAndAbort(const TypeInfo& info, const void* expected, const void* actual,
                           const char* target_name, const char* filename, int line, size_t lane,
                           size_t num_lanes) {
  char type_name[kTypeNameBytes];
  TypeName(info, 1, type_name);
  char expected_text[kLaneTextBytes] = "";
  ToString(info, expected, expected_text);
  char actual_text[kLaneTextBytes] = "";
  ToString(info, actual, actual_text);
  Abort(filename, line, "%s, %sx%d lane %d mismatch: expected '%s', got '%s'.\n", target_name,
        type_name, static_cast<int>(num_lanes), static_cast<int>(lane), expected_text, actual_text);
}

void AssertArrayEqual(const TypeInfo& info, const void* expected, const void* actual, size_t count,
                      const char* target_name, const char* filename, int line) {
  for (size_t i = 0; i < count; ++i) {
    const void* expected_lane = LaneAt(info, expected, i);
    const void* actual_lane = LaneAt(info, actual, i);
    if (IsEqual(info, expected_lane, actual_lane)) continue;

    std::fputs("\n\n", stderr);
    PrintArray(info, "expect", expected, count, i, kLanesShown);
    PrintArray(info, "actual", actual, count, i, kLanesShown);
    PrintMismatchAndAbort(info, expected_lane, actual_lane, target_name, filename, line, i, count);
  }
}

}  // namespace detail
}  // namespace orv
