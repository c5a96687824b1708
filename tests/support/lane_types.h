/*
 * Builds the type descriptions the tests pass around; floats also carry the signed flag, and
 * bfloat16 sets all three flags.
 */
#ifndef TESTS_SUPPORT_LANE_TYPES_H_
#define TESTS_SUPPORT_LANE_TYPES_H_

#include "orv/print.h"

namespace orv::detail {

constexpr TypeInfo Unsigned(uint64_t bytes) { return {bytes, false, false, false}; }
constexpr TypeInfo Signed(uint64_t bytes) { return {bytes, false, true, false}; }
constexpr TypeInfo Float(uint64_t bytes) { return {bytes, true, true, false}; }
inline constexpr TypeInfo kBfloat16 = {2, true, true, true};

}  // namespace orv::detail

#endif  // TESTS_SUPPORT_LANE_TYPES_H_
