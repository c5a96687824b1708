/*
 * Builds the three ascending int64_t operations, once for each compiled target.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(int64_t, SortAscending)
