// Estimators for tick counts, whose distribution has a long tail of interrupted runs.

#ifndef ORV_ROBUST_STATISTICS_H_
#define ORV_ROBUST_STATISTICS_H_

#include <cstddef>
#include <cstdint>

namespace orv {

// Sorts ascending. Fast only if there are few distinct values.
void CountingSort(uint64_t* values, size_t num_values);

// Of the windows [idx, idx + half_count] with idx in [start, start + half_count), returns the idx
// of the first whose values span the least, or 0 if there are none.
size_t NarrowestWindow(const uint64_t* sorted, size_t start, size_t half_count);

// The value around which `sorted`, which must not be empty, is densest.
uint64_t HalfRangeMode(const uint64_t* sorted, size_t num_values);

// Sorts `values`. The mean of two middle values is rounded up. Aborts if there are none.
uint64_t Median(uint64_t* values, size_t num_values);

// The median distance of the values from `center`. Aborts if there are none.
uint64_t MedianAbsoluteDeviation(const uint64_t* values, size_t num_values, uint64_t center);

}  // namespace orv

#endif  // ORV_ROBUST_STATISTICS_H_
