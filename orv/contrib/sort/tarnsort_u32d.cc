/*
 * Builds descending uint32_t sorting; only the baseline compilation defines the exports.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(uint32_t, SortDescending)
