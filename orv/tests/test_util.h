// Comparisons for the tests of programs that use vectors; link with liborv_test. No argument needs
// to be aligned, and everything is safe on any thread.

#ifndef ORV_TESTS_TEST_UTIL_H_
#define ORV_TESTS_TEST_UTIL_H_

#include <cstddef>

#include "orv/base.h"
#include "orv/print.h"

namespace orv {

// Whether two ranges of `size` bytes are equal. Only if they are not, and `pos` is not null, stores
// the index of the first difference there.
ORV_EXPORT bool BytesEqual(const void* p1, const void* p2, size_t size, size_t* pos);

namespace detail {

// Whether two lanes are equal. Integers must be identical. Floating-point lanes are equal if they
// compare equal, if both are NaN, or, for 32 and 64 bits, if neither is NaN and their bit patterns
// are adjacent. Aborts for a floating-point lane of other than 2, 4 or 8 bytes.
ORV_EXPORT bool IsEqual(const TypeInfo& info, const void* expected, const void* actual);

// Aborts, as if from `filename` and `line`, with a message that starts with `target_name` and shows
// the two values found in lane `lane` of `num_lanes`.
[[noreturn]] ORV_EXPORT void PrintMismatchAndAbort(const TypeInfo& info, const void* expected,
                                                   const void* actual, const char* target_name,
                                                   const char* filename, int line, size_t lane,
                                                   size_t num_lanes);

// Returns if IsEqual holds for all `count` lanes. Otherwise writes both arrays around the first
// unequal lane to stderr and calls PrintMismatchAndAbort.
ORV_EXPORT void AssertArrayEqual(const TypeInfo& info, const void* expected, const void* actual,
                                 size_t count, const char* target_name, const char* filename,
                                 int line);

}  // namespace detail
}  // namespace orv

#endif  // ORV_TESTS_TEST_UTIL_H_
