/*
 * Pins the exact text produced for type names, single lanes and array windows. Tables of cases
 * feed type descriptions and raw bits to functions that write into a caller's buffer or, for
 * arrays, to stderr. A signed 16-byte lane must abort instead.
 */
#include "orv/print.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <numeric>
#include <string>

#include "tests/support/lane_types.h"
#include "tests/support/reports.h"

namespace orv::detail {
namespace {

TEST(Print, TypeNames) {
  // A single lane drops the count suffix while zero lanes keep it, and bfloat16 shares the f16
  // prefix.
  const struct {
    TypeInfo info;
    size_t lane_count;
    const char* name;
  } kCases[] = {{Float(4), 1, "f32"},
                {Float(4), 8, "f32x8"},
                {Signed(1), 16, "i8x16"},
                {Unsigned(16), 1, "u128"},
                {kBfloat16, 0, "f16x0"}};
  for (const auto& [info, lane_count, name] : kCases) {
    char text[kTypeNameBytes];
    TypeName(info, lane_count, text);
    EXPECT_STREQ(text, name);
  }
}

TEST(Print, LaneTexts) {
  const auto f32 = [](float value) { return std::bit_cast<uint32_t>(value); };
  const auto f64 = [](double value) { return std::bit_cast<uint64_t>(value); };
  // Small magnitudes switch to exponent form: 1e-6f is still fixed, but the pattern one below it
  // prints as 9.999998838E-07. The bfloat16 flag is enough by itself, and 0x3C00 then means 2^-7,
  // printed as 0.008, not 1.0. A 3-byte integer has no text and leaves the buffer untouched.
  const struct {
    TypeInfo info;
    uint128_t bits;
    const char* text;
  } kCases[] = {
      {Signed(1), {0xFF, 0}, "-1"},
      {Unsigned(1), {0xFF, 0}, "0xFF"},
      {Signed(2), {0xAB, 0}, "0x00AB"},
      {Float(2), {0x3C00, 0}, "1.0000"},
      {Float(2), {0xFBFF, 0}, "-65504.0000"},
      {Float(2), {0x0001, 0}, "5.9605E-08"},
      {Float(2), {0x0400, 0}, "6.1035E-05"},
      {Float(2), {0x8000, 0}, "-0.0000E+00"},
      {Float(2), {0xFC00, 0}, "-inf"},
      {Float(2), {0x7C01, 0}, "nan"},
      {kBfloat16, {0x3C00, 0}, "0.008"},
      {{2, false, false, true}, {0x3A80, 0}, "9.766E-04"},
      {Signed(4), {0xFFFF'FFFE, 0}, "-2"},
      {Unsigned(4), {0xFFFF'FFFE, 0}, "4294967294"},
      {Float(4), {f32(-0.5f), 0}, "-0.500000000"},
      {Float(4), {f32(1e-6f), 0}, "0.000001000"},
      {Float(4), {f32(1e-6f) - 1, 0}, "9.999998838E-07"},
      {Signed(8), {0x1'0000'00FF, 0}, "0x00000001000000ff"},
      {Float(8), {f64(1e-9), 0}, "0.000000001000000000"},
      {Float(8), {f64(0x1p-30), 0}, "9.313225746154785156E-10"},
      {Unsigned(16),
       {0x0706050403020100, 0x0F0E0D0C0B0A0908},
       "0x0f0e0d0c0b0a0908_0706050403020100"},
      {Unsigned(3), {1, 0}, "untouched"},
  };
  for (const auto& [info, bits, expected] : kCases) {
    // One byte past a 16-byte boundary is misaligned for any lane wider than a byte, so ToString
    // must not assume alignment.
    alignas(16) char unaligned[1 + sizeof(bits)];
    std::memcpy(unaligned + 1, &bits, sizeof(bits));
    char text[kLaneTextBytes] = "untouched";
    ToString(info, unaligned + 1, text);
    EXPECT_STREQ(text, expected);
  }
}

TEST(Print, CutsLongText) {
  const double huge = 1e300;
  // Uncut, the value takes 301 digits, a point and 18 decimals. Those 320 characters fit here, so
  // a missing cut shows as a wrong length, not an overflow.
  char text[400];
  ToString(Float(8), &huge, text);
  EXPECT_EQ(std::strlen(text), 99u);
}

TEST(Print, ArrayWindows) {
  uint32_t lanes[10];
  std::iota(std::begin(lanes), std::end(lanes), 0u);
  // The window opens two lanes before the focus, clamped at 0, and stops after max_lanes or at the
  // array's end: focus 5 shows 3, 4, 5. With SIZE_MAX, a plain 7 + max_lanes would wrap to 6 and
  // lose the window.
  const struct {
    TypeInfo info;
    size_t focus;
    size_t max_lanes;
    const char* output;
  } kCases[] = {
      {Unsigned(4), 1, 3, "u32x10 keys [0+ ->]:\n  0,1,2,\n"},
      {Unsigned(4), 5, 3, "u32x10 keys [3+ ->]:\n  3,4,5,\n"},
      {Unsigned(4), 9, 7, "u32x10 keys [7+ ->]:\n  7,8,9,\n"},
      {Unsigned(4), 9, SIZE_MAX, "u32x10 keys [7+ ->]:\n  7,8,9,\n"},
      {Unsigned(4), 13, 7, "u32x10 keys [11+ ->]:\n  (out of bounds)\n"},
      {Unsigned(4), 0, 0, "u32x10 keys [0+ ->]:\n  (out of bounds)\n"},
      {Unsigned(3), 0, 2, "u24x10 keys [0+ ->]:\n  ,,\n"},
  };
  for (const auto& [info, focus, max_lanes, output] : kCases) {
    testing::internal::CaptureStderr();
    PrintArray(info, "keys", lanes, std::size(lanes), focus, max_lanes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), output);
  }
}

TEST(PrintDeathTest, WideLanesMustBeUnsigned) {
  const uint128_t lane{};
  char text[kLaneTextBytes];
  EXPECT_ASSERTION(ToString(Signed(16), &lane, text), "orv/print", 101,
                   "!info.is_float && !info.is_signed && !info.is_bf16");
}

}  // namespace
}  // namespace orv::detail
