/*
 * Builds descending float16_t sorting, which aborts on targets without half-precision
 * instructions.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(float16_t, SortDescending)
