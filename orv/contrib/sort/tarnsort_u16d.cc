/*
 * Builds descending uint16_t sorting, partial sorting and selection for each target.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(uint16_t, SortDescending)
