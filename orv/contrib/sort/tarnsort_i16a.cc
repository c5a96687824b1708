/*
 * Builds ascending int16_t sort, partial sort and selection for each target.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(int16_t, SortAscending)
