/*
 * Builds the three ascending int32_t operations, with exports in the baseline compilation.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(int32_t, SortAscending)
