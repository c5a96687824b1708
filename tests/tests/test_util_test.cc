/*
 * Covers equality of raw bytes, single lanes and whole arrays. Lanes are given as bit patterns, so
 * neighbouring floats, signed zeros and NaN payloads can be stated exactly. An array mismatch
 * prints both windows and aborts at the position the caller passed in.
 */
#include "orv/tests/test_util.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/support/lane_types.h"
#include "tests/support/reports.h"

namespace orv::detail {
namespace {

TEST(BytesEqual, ReportsOnlyTheFirstDifference) {
  // A sentinel: equal input must leave the position alone. A null position is accepted even when
  // the bytes differ.
  size_t pos = 99;
  EXPECT_TRUE(BytesEqual(nullptr, nullptr, 0, &pos));
  EXPECT_TRUE(BytesEqual("abc", "abd", 2, &pos));
  EXPECT_EQ(pos, 99u);
  EXPECT_FALSE(BytesEqual("abc", "abd", 3, nullptr));
  EXPECT_FALSE(BytesEqual("abc", "axy", 3, &pos));
  EXPECT_EQ(pos, 1u);
}

struct LanePair {
  TypeInfo info;
  uint64_t a;
  uint64_t b;
};

void ExpectIsEqual(bool equal, std::initializer_list<LanePair> pairs) {
  for (const auto& [info, a, b] : pairs) {
    SCOPED_TRACE(testing::Message() << std::hex << a << " and " << b);
    // Narrow types see just the low bytes of the 64-bit value on a little-endian machine, so 0x107
    // and 0x207 match as u8. Swapping the arguments checks symmetry.
    EXPECT_EQ(IsEqual(info, &a, &b), equal);
    EXPECT_EQ(IsEqual(info, &b, &a), equal);
  }
}

TEST(IsEqual, ToleratesOneStepInWideFloatsOnly) {
  ExpectIsEqual(true, {
                          {Unsigned(1), 0x1'07, 0x2'07},
                          {Float(2), 0x0000, 0x8000},
                          {Float(4), 0x0000'0000, 0x8000'0000},
                          {Float(4), 0x3F80'0000, 0x3F80'0001},
                          {Float(4), 0x7F7F'FFFF, 0x7F80'0000},
                          {Float(8), 0x3FF0'0000'0000'0000, 0x3FF0'0000'0000'0001},
                      });
  // Two steps are too many, and half floats get no tolerance. As bfloat16, 0x7C01 and 0x7C02 are
  // finite and differ; misread as half floats, both would be NaN and match.
  ExpectIsEqual(false, {
                           {Signed(8), 0, 1},
                           {Unsigned(8), 0, uint64_t{1} << 63},
                           {Float(2), 0x3C00, 0x3C01},
                           {Float(2), 0x0000, 0x0001},
                           {kBfloat16, 0x7C01, 0x7C02},
                           {Float(4), 0x0000'0000, 0x8000'0001},
                           {Float(4), 0x3F80'0000, 0x3F80'0002},
                           {Float(8), 0x3FF0'0000'0000'0000, 0x3FF0'0000'0000'0002},
                       });
}

// Pattern distance alone cannot decide: 0x7FFFFFFF and 0x80000000 are one step apart, yet the
// first is NaN and the second -0.
TEST(IsEqual, NanEqualsOnlyNan) {
  ExpectIsEqual(true, {
                          {Float(2), 0x7C01, 0xFFFF},
                          {kBfloat16, 0x7F81, 0xFFFF},
                          {Float(4), 0x7F80'0001, 0xFFC0'0000},
                          {Float(8), 0x7FF0'0000'0000'0001, 0xFFF8'0000'0000'0000},
                      });
  // Each NaN with the number whose pattern is adjacent: -0 or infinity.
  ExpectIsEqual(false, {
                           {Float(2), 0x7FFF, 0x8000},
                           {Float(4), 0x7FFF'FFFF, 0x8000'0000},
                           {Float(4), 0x7F80'0001, 0x7F80'0000},
                           {Float(8), 0x7FFF'FFFF'FFFF'FFFF, 0x8000'0000'0000'0000},
                           {Float(8), 0x7FF0'0000'0000'0001, 0x7FF0'0000'0000'0000},
                       });
}

TEST(IsEqualDeathTest, RefusesUnknownFloatSizes) {
  const char lane = 0;
  EXPECT_ABORT(IsEqual(Float(1), &lane, &lane), "orv/tests/test_util", 75,
               "Unexpected float size 1\n");
}

TEST(AssertArrayEqualDeathTest, ShowsTheFirstMismatchAndItsSurroundings) {
  const int32_t expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const int32_t actual[] = {0, 1, 2, 3, 4, -5, 6, -7, 8, 9, 10};
  const auto compare = [&](TypeInfo info, size_t count) {
    AssertArrayEqual(info, expected, actual, count, "Neg", "dir/neg.cc", 42);
  };
  // The first difference is in lane 5, so neither zero nor five lanes may abort.
  compare(Signed(4), 0);
  compare(Signed(4), 5);
  EXPECT_ABORT_PRINTING(
      compare(Signed(4), 11),
      "\n\n"
      "i32x11 expect [3+ ->]:\n  3,4,5,6,7,8,9,\n"
      "i32x11 actual [3+ ->]:\n  3,4,-5,6,-7,8,9,\n"
      "Abort at neg.cc:42: Neg, i32x11 lane 5 mismatch: expected '5', got '-5'.\n\n");
  // Three-byte lanes cut across the int32_t data: lane 6 covers bytes 18 to 20, and byte 20 is the
  // first to differ, 0x05 against 0xFB. This size has no text, hence the empty quotes. The hook
  // receives the full path, where the default output shows neg.cc.
  EXPECT_ABORT(compare(Unsigned(3), 11), "dir/neg.cc", 42,
               "Neg, u24x11 lane 6 mismatch: expected '', got ''.\n");
}

}  // namespace
}  // namespace orv::detail
